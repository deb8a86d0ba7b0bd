#pragma once
// A fresh headless engine for each test: a HeadlessDriver (and so one lf::app::App) created in SetUp and
// torn down in TearDown, which destroys every object and resets time, input and frame systems.
//
//   class MyTest : public lf::testing::EngineTest {};
//   TEST_F(MyTest, Something) { auto* o = lf::SceneObject::Create("A"); Step(3); ... }
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace lf::testing {

// Collects event names in order; components and systems in tests append to it.
struct EventLog {
    std::vector<std::string> Events;
    void Add(std::string e) { Events.push_back(std::move(e)); }
    void Clear() { Events.clear(); }
    bool Has(const std::string& e) const {
        for (auto& x : Events)
            if (x == e) return true;
        return false;
    }
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : Events) n += x == e;
        return n;
    }
};

class EngineTest : public ::testing::Test {
  protected:
    // Frame time of the driver; 0.02 makes every frame exactly one fixed step.
    virtual float FrameSeconds() const { return 1.0f / 60.0f; }

    void SetUp() override {
        lf::app::HeadlessConfig cfg;
        cfg.Dt = FrameSeconds();
        driver_ = std::make_unique<lf::app::HeadlessDriver>(cfg);
    }
    void TearDown() override { driver_.reset(); }

    void Step(int frames = 1) { driver_->Step(frames); }
    lf::app::HeadlessDriver& Driver() { return *driver_; }

    // Outlives the engine of the test, so components may write to it up to their OnDestroy at teardown.
    EventLog Log;

  private:
    std::unique_ptr<lf::app::HeadlessDriver> driver_;
};

}  // namespace lf::testing
