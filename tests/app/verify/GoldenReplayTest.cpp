// Golden determinism: three stages with moving gimmicks (moving blocks, seesaws, belts, hook conveyors),
// played by their recorded solutions exactly as a single-stage run plays them (the verifier's engine,
// StageSandbox, then StageRunner), fold the hash of every body's position, angle and velocity after every
// physics step into one value per stage. The values below were recorded once and must come out the same
// in the Debug, Release and sanitizer builds: the same inputs give the same simulation, step for step,
// whatever the build. Each stage has two values: one with the program's contact manager (what the game
// runs) and one with Box2D's own manager (Physics2D::SetIndexedPairLookup(false), whose broad-phase margin
// and time-of-impact rules differ, so its steps differ too), so both stay pinned.
//
// The stages are copies (golden/): editing the game's content does not move these values; a change to the
// engine, the physics, the clock, the stage builder or a gimmick that changes what a stage does does.
// Updating them: run `build/debug/linefuse_tests --gtest_filter='GoldenReplayTest.*'`, which prints each
// stage's values on a mismatch, check that the release and sanitizer builds print the same, and paste them
// here. A commit that moves a golden value must say why the simulation changed.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/StageRunner.h"
#include "app/verify/ContentFolder.h"
#include "app/verify/StageSandbox.h"
#include "platform/app/FrameSystem.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/io/Paths.h"
#include "platform/physics/Physics2D.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

struct Golden {
    int Stage;
    std::uint64_t ClearFrame;  // "cleared after N frames"
    std::uint64_t Steps;       // physics steps from the stage's first frame to the clear
    std::uint64_t Hash;        // every step's state hash, folded: the program's contact manager
    std::uint64_t StockHash;   // the same with Box2D's own contact manager
};

struct Played {
    std::uint64_t ClearFrame = 0, Steps = 0, Hash = 0;
};

// Folds the world's state hash after every physics step of the stage (after the contact-begin dispatch).
class StepHashFold : public lf::app::FrameSystem {
  public:
    int Order() const override { return 1000; }
    void OnAfterFixedStep() override {
        if (!StageRunner::IsStageStarted()) return;
        const std::uint64_t state = lf::physics::Physics2D::StateHash();
        for (int i = 0; i < 8; ++i) {  // FNV-1a over the value's bytes, low byte first
            Hash ^= (state >> (8 * i)) & 0xFFu;
            Hash *= 1099511628211ull;
        }
        ++Steps;
    }
    std::uint64_t Hash = 1469598103934665603ull;
    std::uint64_t Steps = 0;
};

class GoldenReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(LINEFUSE_SOURCE_DIR) / "tests" / "app" / "verify" / "golden";
        std::string error;
        ASSERT_TRUE(ContentFolder::Load(root_, folder_, error)) << error;
        lf::io::Paths::SetDataDir(data_.Path());
    }
    void TearDown() override { lf::physics::Physics2D::SetIndexedPairLookup(true); }

    // Plays the stage by its solution until the clear (or 2400 frames of the stage).
    Played Play(int stageId, bool indexedPairs) {
        Played out;
        const ContentStage* stage = folder_.FindStage(stageId);
        EXPECT_NE(stage, nullptr) << stageId;
        if (!stage) return out;
        {
            lf::app::HeadlessDriver driver({.Dt = 1.0f / 60.0f});
            lf::physics::Physics2D::SetIndexedPairLookup(indexedPairs);
            std::string error;
            EXPECT_TRUE(StageSandbox::Open(driver, folder_, error)) << error;
            // Some frames before the stage, as start-up takes: they must not matter.
            driver.Step(stageId % 7);
            lf::app::Options options;
            options.StageFile = stage->DocumentPath.string();
            options.StageLevel = stage->Entity.Level;
            options.StageId = stage->Entity.StageId;
            options.InputFile = stage->SolutionPath.string();
            EXPECT_EQ(StageRunner::Install(options), StageRunner::Mode::Installed);
            EXPECT_TRUE(StageRunner::Start());
            auto system = std::make_shared<StepHashFold>();
            StepHashFold* fold = system.get();
            lf::app::FrameSystems::Add(system);
            for (int n = 0; n < 2400 + 10 && !driver.GetApp().QuitRequested(); ++n) driver.Step(1);
            EXPECT_TRUE(StageRunner::IsCleared()) << "stage " << stageId;
            out.ClearFrame = StageRunner::ClearFrame();
            out.Steps = fold->Steps;
            out.Hash = fold->Hash;
            // The stage started on a whole step: its first N frames of 1/60 s took floor(N * 50 / 60).
            EXPECT_EQ(out.Steps, out.ClearFrame * 5 / 6);
            StageRunner::Reset();
        }
        return out;
    }

    fs::path root_;
    ContentFolder folder_;
    lf::testing::ScratchDir data_;
};

// Recorded on x86-64 with the Debian Box2D 2.4.1 library; see the top of the file before changing them.
constexpr Golden kGolden[] = {
    {42, 414, 345, 0x1e166a4ef88b3914, 0x7aeeb03b1a99673d},
    {48, 409, 340, 0xcc83f0690226258d, 0xde95066300f4bb4c},
    {60, 289, 240, 0xacc9931811580c17, 0x6fcb555921666db1},
};

TEST_F(GoldenReplayTest, EveryBodyAfterEveryStepMatchesTheRecordedHash) {
    for (const Golden& expected : kGolden) {
        SCOPED_TRACE(expected.Stage);
        const Played got = Play(expected.Stage, true);
        const Played stock = Play(expected.Stage, false);
        EXPECT_EQ(got.ClearFrame, expected.ClearFrame);
        EXPECT_EQ(got.Steps, expected.Steps);
        EXPECT_EQ(got.Hash, expected.Hash);
        EXPECT_EQ(stock.ClearFrame, expected.ClearFrame);
        EXPECT_EQ(stock.Steps, expected.Steps);
        EXPECT_EQ(stock.Hash, expected.StockHash);
        if (got.Hash != expected.Hash || stock.Hash != expected.StockHash || got.Steps != expected.Steps ||
            got.ClearFrame != expected.ClearFrame)
            std::printf("golden values of stage %d: {%d, %" PRIu64 ", %" PRIu64 ", 0x%016" PRIx64
                        ", 0x%016" PRIx64 "},\n",
                        expected.Stage, expected.Stage, got.ClearFrame, got.Steps, got.Hash, stock.Hash);
    }
}

// Played twice in one process, a stage gives the same value: nothing of a run leaks into the next.
TEST_F(GoldenReplayTest, ARunAfterAnotherGivesTheSameHash) {
    const Played first = Play(kGolden[0].Stage, true);
    (void)Play(kGolden[1].Stage, false);  // another stage, with the other contact manager, between them
    const Played again = Play(kGolden[0].Stage, true);
    EXPECT_EQ(again.Hash, first.Hash);
    EXPECT_EQ(again.ClearFrame, first.ClearFrame);
}

}  // namespace
