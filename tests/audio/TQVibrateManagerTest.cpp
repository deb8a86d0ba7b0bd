// The vibrate manager: the empty vibrator by default, an exchanged vibrator gets the requests and is
// released when replaced or when the manager goes; the haptics vibrator hands each kind on.
#include "audio/TQVibrateManager.h"

#include <gtest/gtest.h>

#include "audio/Vibrators.h"
#include "platform/audio/Haptics.h"
#include "support/EngineTest.h"

namespace lf::testing::shellaudio {
namespace {

// Kept outside the vibrator, so that the counts can still be read after the manager has destroyed
// it.
struct VibratorLog {
    int Released = 0;
    std::vector<VibrateType> Requests;
};

class CountingVibrator final : public IVibrate {
  public:
    explicit CountingVibrator(VibratorLog& log) : log_(log) {}
    void Initialize() override {}
    void Vibrate(VibrateType Type) override { log_.Requests.push_back(Type); }
    void Release() override { ++log_.Released; }

  private:
    // Held by reference: the log has to live until Release has been called.
    VibratorLog& log_;
};

class TQVibrateManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The haptics record is shared by all tests in the process, so it is emptied before and
        // after each one.
        Haptics::Clear();
        object_ = SceneObject::Create("Vibrate");
        manager_ = object_->AddComponent<TQVibrateManager>();
    }
    // The engine goes first, so anything recorded while it shuts down is cleared as well.
    void TearDown() override {
        EngineTest::TearDown();
        Haptics::Clear();
    }
    SceneObject* object_ = nullptr;
    TQVibrateManager* manager_ = nullptr;
};

// The vibrator is there on the first request without being set, and a second request returns the
// same object. The haptics count of 0 shows that the default swallows the call.
TEST_F(TQVibrateManagerTest, DefaultVibratorIsTheEmptyOneAndMadeOnce) {
    EXPECT_EQ(TQVibrateManager::Instance(), manager_);
    IVibrate* v = manager_->Vibrator();
    ASSERT_NE(v, nullptr);
    EXPECT_NE(dynamic_cast<EmptyVibrator*>(v), nullptr);
    EXPECT_EQ(manager_->Vibrator(), v);
    manager_->Vibrate(VibrateType::Heavy);
    EXPECT_EQ(Haptics::Count(), 0u) << "no vibration";
}

TEST_F(TQVibrateManagerTest, ExchangedVibratorGetsRequestsAndIsReleased) {
    VibratorLog first, second;
    manager_->SetVibrator(std::make_unique<CountingVibrator>(first));
    manager_->Vibrate(VibrateType::Heavy);
    manager_->Vibrate(VibrateType::Selection);
    EXPECT_EQ(first.Requests, (std::vector<VibrateType>{VibrateType::Heavy, VibrateType::Selection}));

    manager_->SetVibrator(std::make_unique<CountingVibrator>(second));
    // Release happens during the exchange itself; no frame has passed.
    EXPECT_EQ(first.Released, 1);
    manager_->Vibrate(VibrateType::Medium);
    EXPECT_EQ(second.Requests, std::vector<VibrateType>{VibrateType::Medium});

    // Destroyed inside the test while both logs are still alive. Left to TearDown, Release would
    // write to a local that is already gone.
    SceneObject::Destroy(object_);
    Step(1);
    EXPECT_EQ(second.Released, 1) << "released when the manager is destroyed";
    // Still 1: the replaced vibrator is not released a second time when the manager goes.
    EXPECT_EQ(first.Released, 1);
}

// The record must hold one entry for each request, of the matching kind and in the order of the
// calls.
TEST_F(TQVibrateManagerTest, HapticsVibratorHandsEachKindOn) {
    manager_->SetVibrator(std::make_unique<HapticsVibrator>());
    manager_->Vibrate(VibrateType::Heavy);
    manager_->Vibrate(VibrateType::Medium);
    manager_->Vibrate(VibrateType::Selection);
    EXPECT_EQ(Haptics::Recorded(),
              (std::vector<HapticStyle>{HapticStyle::Heavy, HapticStyle::Medium, HapticStyle::Selection}));
}

}  // namespace
}  // namespace lf::testing::shellaudio
