/*
 * Checks how WAV bytes become signed 16-bit samples, and how clips are looked up by path, shared
 * and mapped from disk. The first tests build WAV images in memory and pass them straight to the
 * parser. The later ones write files under a temporary resource directory and go through Load,
 * which also consults the resource registry. That directory and the clip cache are process-wide
 * state, so the fixture sets both up before each test and puts them back afterwards.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "platform/io/Paths.h"
#include "platform/resources/ResourceRegistry.h"

namespace lf {
namespace {

using testing::MakeWav;

// Copies the samples into a vector, so mapped and converted clips compare by value in the same
// way.
std::vector<std::int16_t> SamplesOf(const AudioClip& clip) {
    return {clip.Samples().begin(), clip.Samples().end()};
}

// Low byte first, as WAV stores it: -2 is 0xfffe and becomes fe, ff.
std::vector<std::uint8_t> Pcm16(std::initializer_list<std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        out.push_back(static_cast<std::uint8_t>(s & 0xff));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
    }
    return out;
}

TEST(AudioClip, ReadsStereo16BitPcm) {
    auto clip = AudioClip::FromWav("x", MakeWav(22050, 2, 16, Pcm16({1, -2, 32767, -32768})));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Channels(), 2);
    // A frame holds one sample per channel, so four stereo values make two frames.
    EXPECT_EQ(clip->Frames(), 2u);
    EXPECT_EQ(SamplesOf(*clip), (std::vector<std::int16_t>{1, -2, 32767, -32768}));
    EXPECT_DOUBLE_EQ(clip->Length(), 2.0 / 22050.0);
}

TEST(AudioClip, Widens8BitPcm) {
    auto clip = AudioClip::FromWav("x", MakeWav(8000, 1, 8, {128, 255, 0}));
    ASSERT_NE(clip, nullptr);
    // 8-bit WAV samples are unsigned with silence at 128, so each becomes (byte - 128) * 256: 255
    // gives 32512 and 0 gives -32768.
    EXPECT_EQ(SamplesOf(*clip), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(AudioClip, SkipsUnknownChunksAndKeepsATruncatedDataChunk) {
    auto wav = MakeWav(8000, 1, 16, Pcm16({5, 6, 7}));
    // A "LIST" chunk of odd size (padded) between "fmt " and "data".
    std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the 12-byte RIFF header, the 8-byte fmt chunk header and its 16 bytes of
    // format. The odd size 3 takes a pad byte, so a reader has to advance 8 + 3 + 1 bytes to land
    // on "data".
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    // The data chunk still declares 6 bytes but 4 remain, so the two whole samples are kept rather
    // than the file refused.
    wav.resize(wav.size() - 2);  // cut the last sample off
    auto clip = AudioClip::FromWav("x", wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(SamplesOf(*clip), (std::vector<std::int16_t>{5, 6}));
}

TEST(AudioClip, RejectsWhatIsNotPlayablePcm) {
    // The patched offsets rely on the plain header layout: "WAVE" at 8, the fmt chunk's size at 16
    // and its format tag at 20.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'R', 'I', 'F', 'F'},
        [] {
            auto w = MakeWav(8000, 1, 16, Pcm16({1}));
            w[8] = 'X';  // not WAVE
            return w;
        }(),
        [] {
            auto w = MakeWav(8000, 1, 16, Pcm16({1}));
            w[20] = 3;  // IEEE float
            return w;
        }(),
        MakeWav(8000, 6, 16, Pcm16({1, 2, 3, 4, 5, 6})),  // six channels
        MakeWav(8000, 1, 24, {0, 0, 0}),                  // 24-bit
        [] {
            auto w = MakeWav(8000, 1, 16, Pcm16({1}));
            // The size is little-endian, so these two bytes make it 65535.
            w[16] = 0xff;  // fmt chunk claims to be larger than the file
            w[17] = 0xff;
            return w;
        }(),
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(AudioClip::FromWav("x", bad[i]), nullptr) << "case " << i;
}

class AudioClipLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = io::Paths::ResourceDir();
        // The test's name keeps the directories of different tests apart.
        root_ = std::filesystem::temp_directory_path() /
                ("lf_audio_clip_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "Sounds/Se");
        io::Paths::SetResourceDir(root_);
        // Tests reuse paths such as Sounds/Se/se_tap with different samples, so a clip cached
        // earlier must not answer for this test's file.
        AudioClip::ClearCache();
    }
    void TearDown() override {
        io::Paths::SetResourceDir(previous_);
        AudioClip::ClearCache();
        std::filesystem::remove_all(root_);
    }
    // The parent directory must already exist; SetUp makes Sounds/Se. The stream closes on return,
    // so the bytes are on disk before a following Load.
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(root_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path root_, previous_;
};

TEST_F(AudioClipLoad, FindsAClipByPathAndSharesIt) {
    Write("Sounds/Se/se_tap.wav", MakeWav(8000, 1, 16, Pcm16({1, 2, 3, 4})));
    auto a = AudioClip::Load("Sounds/Se/se_tap");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "se_tap");
    EXPECT_EQ(a->Frames(), 4u);
    // Compares pointers, not samples: the second Load has to hand back the same clip.
    EXPECT_EQ(AudioClip::Load("Sounds/Se/se_tap"), a);
}

TEST_F(AudioClipLoad, UnknownOrUnsafePathsGiveNone) {
    Write("Sounds/Se/broken.wav", {'n', 'o', 'p', 'e'});
    // Covers a missing file, a file that is not a WAV, and malformed paths: empty, absolute,
    // climbing with "..", with an empty component, or with a drive letter.
    for (const char* path : {"Sounds/Se/se_none", "Sounds/Se/broken", "", "/etc/passwd", "Sounds/../../x",
                             "Sounds//se_tap", "Sounds/Se/", "C:/x"})
        EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
}

TEST_F(AudioClipLoad, AClipRegisteredInCodeIsFoundThroughTheRegistry) {
    auto made = testing::ClipOfSeconds(0.1);
    ResourceRegistry::Register<AudioClip>("Sounds/Se/made", made);
    // No such file exists under the root, so the clip can come from the registry alone.
    EXPECT_EQ(AudioClip::Load("Sounds/Se/made"), made);
    Write("Sounds/Se/se_tap.wav", MakeWav(8000, 1, 16, Pcm16({1, 2})));
    // Called for its side effect: loading from disk registers the clip under the same path,
    // without the extension.
    AudioClip::Load("Sounds/Se/se_tap");
    EXPECT_NE(ResourceRegistry::FindRegistered<AudioClip>("Sounds/Se/se_tap"), nullptr);
}

TEST_F(AudioClipLoad, SixteenBitFilesAreMappedAndOthersRead) {
    const auto stereo = MakeWav(22050, 2, 16, Pcm16({1, -2, 32767, -32768, 7, 8}));
    auto odd = MakeWav(8000, 1, 16, Pcm16({5, 6, 7}));
    // A "LIST" chunk of odd size with its pad byte before the samples.
    std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 1, 0, 0, 0, 'a', 0};
    // The chunk takes 8 + 1 + 1 = 10 bytes, moving the samples from offset 44 to 54. The pad byte
    // keeps that offset even, so they can still be used in place as 16-bit values.
    odd.insert(odd.begin() + 36, list.begin(), list.end());
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        // 16-bit samples can be used as they lie in the file, while 8-bit ones need widening and
        // so their own storage.
        bool Mapped;
        std::vector<std::int16_t> Samples;
    } cases[] = {{"stereo16", stereo, true, {1, -2, 32767, -32768, 7, 8}},
                 {"mono8", MakeWav(8000, 1, 8, {128, 255, 0}), false, {0, 127 * 256, -128 * 256}},
                 {"listed16", odd, true, {5, 6, 7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Write(std::string("Sounds/Se/") + c.Name + ".wav", c.Bytes);
        auto clip = AudioClip::Load(std::string("Sounds/Se/") + c.Name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->IsMapped(), c.Mapped);
        EXPECT_EQ(SamplesOf(*clip), c.Samples);
        // The same as the bytes read and converted.
        auto read = AudioClip::FromWav(c.Name, c.Bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->IsMapped());
        EXPECT_EQ(SamplesOf(*read), SamplesOf(*clip));
        EXPECT_EQ(read->SampleRate(), clip->SampleRate());
        EXPECT_EQ(read->Channels(), clip->Channels());
    }
    // A mapped clip keeps its samples after the registry and the file have let it go.
    auto kept = AudioClip::Load("Sounds/Se/stereo16");
    AudioClip::ClearCache();
    std::filesystem::remove(root_ / "Sounds/Se/stereo16.wav");
    EXPECT_EQ(SamplesOf(*kept), (std::vector<std::int16_t>{1, -2, 32767, -32768, 7, 8}));
    EXPECT_EQ(AudioClip::FromWavFile("x", (root_ / "Sounds/Se/stereo16.wav").string()), nullptr);
}

TEST_F(AudioClipLoad, AMissingClipIsFoundOnceItAppears) {
    // The failed lookup must not be remembered, or the second Load would miss the file written in
    // between.
    EXPECT_EQ(AudioClip::Load("Sounds/Se/late"), nullptr);
    Write("Sounds/Se/late.wav", MakeWav(8000, 1, 16, Pcm16({1})));
    EXPECT_NE(AudioClip::Load("Sounds/Se/late"), nullptr);
}

}  // namespace
}  // namespace lf
