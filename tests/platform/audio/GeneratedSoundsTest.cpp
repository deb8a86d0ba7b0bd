// The sounds the build synthesizes into the resource folder: every name the game plays is found by its
// path, the music is long enough and loops without a jump at the seam.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/io/Paths.h"

namespace lf {
namespace {

struct Expected {
    const char* path;
    int channels;
    double minSeconds;
    double maxSeconds;
};

const Expected kSounds[] = {
    {"Sounds/Se/se_tap", 1, 0.03, 0.5},         {"Sounds/Se/se_popup", 1, 0.1, 1.0},
    {"Sounds/Se/se_camera_share", 1, 0.2, 1.5}, {"Sounds/Se/se_draw", 1, 0.2, 3.0},
    {"Sounds/Se/se_clear", 1, 0.5, 3.0},        {"Sounds/Se/se_fusion", 1, 0.1, 1.0},
    {"Sounds/Bgm/bgm_pop00", 2, 30.0, 120.0},   {"Sounds/Bgm/bgm_pop01", 2, 30.0, 120.0},
    {"Sounds/Bgm/bgm_pop02", 2, 30.0, 120.0},   {"Sounds/Bgm/bgm_pop03", 2, 30.0, 120.0},
};

class GeneratedSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        previous_ = io::Paths::ResourceDir();
        io::Paths::SetResourceDir(std::string(LINEFUSE_BINARY_DIR) + "/resources");
        AudioClip::ClearCache();
    }
    static void TearDownTestSuite() {
        io::Paths::SetResourceDir(previous_);
        AudioClip::ClearCache();
    }
    static inline std::filesystem::path previous_;
};

// The largest step between neighbouring samples of channel `c`, and the step from the last to the first.
struct Steps {
    int largest = 0;
    int seam = 0;
};
Steps StepsOf(const AudioClip& clip, int c) {
    const auto& s = clip.Samples();
    const int ch = clip.Channels();
    Steps out;
    const std::size_t frames = clip.Frames();
    for (std::size_t i = 1; i < frames; ++i)
        out.largest = std::max(out.largest, std::abs(s[i * ch + c] - s[(i - 1) * ch + c]));
    out.seam = std::abs(s[c] - s[(frames - 1) * ch + c]);
    return out;
}

TEST_F(GeneratedSounds, EveryNameIsFoundWithItsShape) {
    for (const Expected& e : kSounds) {
        auto clip = AudioClip::Load(e.path);
        ASSERT_NE(clip, nullptr) << e.path << " (built by the linefuse_sounds step)";
        EXPECT_EQ(clip->Channels(), e.channels) << e.path;
        EXPECT_EQ(clip->SampleRate(), 44100) << e.path;
        EXPECT_GE(clip->Length(), e.minSeconds) << e.path;
        EXPECT_LE(clip->Length(), e.maxSeconds) << e.path;
        int peak = 0;
        for (std::int16_t v : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Loud enough to hear, with headroom (no sample near full scale).
        EXPECT_GT(peak, 3000) << e.path;
        EXPECT_LT(peak, 30000) << e.path;
    }
}

TEST_F(GeneratedSounds, OneShotEffectsStartAndEndAtSilence) {
    for (const char* path : {"Sounds/Se/se_tap", "Sounds/Se/se_popup", "Sounds/Se/se_camera_share",
                             "Sounds/Se/se_clear", "Sounds/Se/se_fusion"}) {
        auto clip = AudioClip::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_LE(std::abs(clip->Samples().front()), 64) << path;
        EXPECT_LE(std::abs(clip->Samples().back()), 64) << path;
    }
}

TEST_F(GeneratedSounds, LoopsHaveNoJumpAtTheSeam) {
    for (const char* path : {"Sounds/Se/se_draw", "Sounds/Bgm/bgm_pop00", "Sounds/Bgm/bgm_pop01",
                             "Sounds/Bgm/bgm_pop02", "Sounds/Bgm/bgm_pop03"}) {
        auto clip = AudioClip::Load(path);
        ASSERT_NE(clip, nullptr) << path;
        for (int c = 0; c < clip->Channels(); ++c) {
            const Steps steps = StepsOf(*clip, c);
            // The step across the seam is an ordinary one: well under the largest step inside the sound.
            EXPECT_LT(steps.seam, steps.largest / 2) << path << " channel " << c;
        }
    }
}

}  // namespace
}  // namespace lf
