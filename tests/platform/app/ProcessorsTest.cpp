// The processors a process may run on follow its affinity mask (as `taskset -c 0,1` sets it), where
// std::thread::hardware_concurrency() keeps counting the whole machine; the offscreen rasteriser sizes
// its bands by them (at most 8), unless LINEFUSE_RASTER_THREADS says otherwise.
#include "platform/app/Processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/render/detail/SoftwareRaster.h"
#include "support/ScopedAffinity.h"

namespace {

using lf::app::UsableProcessors;
using lf::render::detail::DefaultRasterThreads;

// LINEFUSE_RASTER_THREADS unset (or set) for the life of the object, restored after.
class ScopedRasterThreads {
  public:
    explicit ScopedRasterThreads(const char* value) {
        if (const char* was = std::getenv(kName)) before_ = was;
        if (value)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    ~ScopedRasterThreads() {
        if (before_)
            setenv(kName, before_->c_str(), 1);
        else
            unsetenv(kName);
    }

  private:
    static constexpr const char* kName = "LINEFUSE_RASTER_THREADS";
    std::optional<std::string> before_;
};

class Processors : public ::testing::TestWithParam<int> {};

TEST_P(Processors, PinnedToAFewTheCountsFollowTheMask) {
    const int pinned = GetParam();
    const int all = UsableProcessors();
    lf::testing::ScopedAffinity affinity(pinned);
    if (!affinity.Ok()) GTEST_SKIP() << "this machine lets the test use only " << all << " processors";
    EXPECT_EQ(UsableProcessors(), pinned);
    // A thread started now inherits the mask.
    int inThread = 0;
    std::thread([&] { inThread = UsableProcessors(); }).join();
    EXPECT_EQ(inThread, pinned);
    const ScopedRasterThreads unset(nullptr);
    EXPECT_EQ(DefaultRasterThreads(), std::min(pinned, 8));
}

INSTANTIATE_TEST_SUITE_P(Counts, Processors, ::testing::Values(1, 2, 3));

TEST(ProcessorsUnpinned, CountTheWholeMaskAndTheSettingOverridesTheBands) {
    const int all = UsableProcessors();
    EXPECT_GE(all, 1);
    EXPECT_LE(all, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    {
        lf::testing::ScopedAffinity one(1);
        ASSERT_TRUE(one.Ok());
        EXPECT_EQ(UsableProcessors(), 1);
    }
    EXPECT_EQ(UsableProcessors(), all) << "the mask is given back";
    const ScopedRasterThreads three("3");
    lf::testing::ScopedAffinity two(2);
    if (two.Ok()) {
        EXPECT_EQ(DefaultRasterThreads(), 3);
    }
}

}  // namespace
