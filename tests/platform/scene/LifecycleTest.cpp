// The lifecycle order of components and the frame order of the main loop.
#include <gtest/gtest.h>

#include "platform/app/FrameSystem.h"
#include "platform/scene/Runtime.h"
#include "support/EngineTest.h"

namespace {

using lf::testing::EventLog;

// Writes each lifecycle callback, routine resumption and frame-system phase as a short string into
// one shared log, which the tests compare with expected sequences. Recorder logs for a component,
// RecordingSystem for the systems around it, and Spawner creates a Recorder in the middle of a
// frame. Callbacks of creation, enabling and disabling appear at once, while first activation,
// steps and destruction wait for Step. The log is held by reference and must outlive the
// components, because OnDestroy still writes to it.
class Recorder : public lf::Component {
  public:
    explicit Recorder(EventLog& log, std::string name = "c") : log_(log), name_(std::move(name)) {}
    int Configured = 0;  // set by the creating code after AddComponent
    // Starts at -1 so that a first activation that never ran differs from one that saw the default
    // 0 of Configured.
    int ConfiguredSeenAtFirstActivate = -1;

    void OnCreate() override { log_.Add(name_ + ":create"); }
    void OnEnable() override { log_.Add(name_ + ":enable"); }
    void OnFirstActivate() override {
        ConfiguredSeenAtFirstActivate = Configured;
        log_.Add(name_ + ":first");
        StartRoutine(Waits(this));
    }
    void OnFixedStep() override { log_.Add(name_ + ":fixed"); }
    void OnFrame() override { log_.Add(name_ + ":frame"); }
    void OnLateFrame() override { log_.Add(name_ + ":late"); }
    void OnDisable() override { log_.Add(name_ + ":disable"); }
    void OnDestroy() override { log_.Add(name_ + ":destroy"); }
    void OnPause(bool p) override { log_.Add(name_ + (p ? ":pause" : ":resume")); }

  private:
    // Static, with the component passed as a pointer that is copied into the coroutine frame. The
    // body runs up to its first await inside StartRoutine, so routine-start directly follows
    // first. EndOfFrame resumes after rendering and before the systems' OnEndOfFrame; NextFrame
    // resumes in the following frame between the systems' OnFrame and the components' OnLateFrame.
    static lf::Routine Waits(Recorder* self) {
        self->log_.Add(self->name_ + ":routine-start");
        co_await lf::EndOfFrame{};
        self->log_.Add(self->name_ + ":routine-eof");
        co_await lf::NextFrame{};
        self->log_.Add(self->name_ + ":routine-next");
    }
    EventLog& log_;
    std::string name_;
};

class RecordingSystem : public lf::app::FrameSystem {
  public:
    explicit RecordingSystem(EventLog& log) : log_(log) {}
    void OnBeginFrame() override { log_.Add("sys:begin"); }
    void OnFixedStep(float dt) override {
        // The comparison is exact on purpose: any other step length logs a different string and
        // makes the sequence comparison fail.
        log_.Add(dt == lf::Time::FixedStepSeconds ? "sys:fixed" : "sys:fixed?");
    }
    void OnAfterFixedStep() override { log_.Add("sys:contacts"); }
    void OnFrame(float) override { log_.Add("sys:frame"); }
    void OnLateFrame() override { log_.Add("sys:late"); }
    void OnRender() override { log_.Add("sys:render"); }
    void OnEndOfFrame() override { log_.Add("sys:eof"); }

  private:
    EventLog& log_;
};

// One fixed step per frame keeps the expected sequences exact.
class LifecycleTest : public lf::testing::EngineTest {
  protected:
    // The fixed step is also 0.02 s, so a frame holds exactly one; a longer frame could repeat the
    // fixed entries.
    float FrameSeconds() const override { return 0.02f; }
};

// Compares the whole log at once, so an extra, missing or swapped event fails the test. Destroy is
// called between frames 2 and 3: the component gets no step in frame 3, yet its disable and
// destroy come only after the systems have finished that frame.
TEST_F(LifecycleTest, FrameOrderFromCreationToDestruction) {
    EventLog& log = Log;
    lf::app::FrameSystems::Add(std::make_shared<RecordingSystem>(log));

    log.Add("creator:begin");
    lf::SceneObject* o = lf::SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>(log);
    r->Configured = 7;
    log.Add("creator:end");

    Step(2);
    lf::SceneObject::Destroy(o);
    Step(1);

    const std::vector<std::string> expected{
        "creator:begin", "c:create", "c:enable", "creator:end",
        // frame 1
        "sys:begin", "c:first", "c:routine-start", "c:fixed", "sys:fixed", "sys:contacts", "c:frame",
        "sys:frame", "c:late", "sys:late", "sys:render", "c:routine-eof", "sys:eof",
        // frame 2
        "sys:begin", "c:fixed", "sys:fixed", "sys:contacts", "c:frame", "sys:frame", "c:routine-next",
        "c:late", "sys:late", "sys:render", "sys:eof",
        // frame 3: marked for destruction, so no more steps; destroyed at the end
        "sys:begin", "sys:fixed", "sys:contacts", "sys:frame", "sys:late", "sys:render", "sys:eof",
        "c:disable", "c:destroy"};
    EXPECT_EQ(log.Events, expected);
}

TEST_F(LifecycleTest, FirstActivateSeesWhatTheCreatorSetAfterAddComponent) {
    EventLog& log = Log;
    auto* r = lf::SceneObject::Create("A")->AddComponent<Recorder>(log);
    r->Configured = 42;
    EXPECT_FALSE(r->HasFirstActivated());
    Step(1);
    EXPECT_EQ(r->ConfiguredSeenAtFirstActivate, 42);
}

// Creates a child component from its own frame step and checks it is not first-activated inside it.
class Spawner : public lf::Component {
  public:
    explicit Spawner(EventLog& log) : log_(log) {}
    Recorder* Spawned = nullptr;
    void OnFrame() override {
        // Limits the spawning to one object, however many frames run.
        if (Spawned) return;
        Spawned = lf::SceneObject::Create("Spawned")->AddComponent<Recorder>(log_, "s");
        // Set after AddComponent has returned, so first activation sees 5 only if it is put off
        // beyond this call.
        Spawned->Configured = 5;
        log_.Add("spawner:after-add");
    }

  private:
    EventLog& log_;
};

TEST_F(LifecycleTest, ComponentCreatedDuringFrameStepIsFirstActivatedNextFrameBeforeItsSteps) {
    EventLog& log = Log;
    auto* sp = lf::SceneObject::Create("Spawner")->AddComponent<Spawner>(log);
    Step(1);
    // The exact comparison also proves that s:first and s:frame are absent from the frame that
    // created the component.
    EXPECT_EQ(log.Events, (std::vector<std::string>{"s:create", "s:enable", "spawner:after-add"}));
    log.Clear();
    Step(1);
    // Stops the test here if the log is too short, before Events[0] is read.
    ASSERT_GE(log.Events.size(), 3u);
    EXPECT_EQ(log.Events[0], "s:first");
    EXPECT_EQ(sp->Spawned->ConfiguredSeenAtFirstActivate, 5);
    EXPECT_TRUE(log.Has("s:frame"));
}

TEST_F(LifecycleTest, InactiveObjectIsFirstActivatedOnlyAfterActivation) {
    EventLog& log = Log;
    lf::SceneObject* o = lf::SceneObject::Create("A");
    // Deactivated before the component is added, so AddComponent runs OnCreate but holds back
    // OnEnable.
    o->SetActive(false);
    o->AddComponent<Recorder>(log);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"c:create"}));  // created, not enabled
    Step(3);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"c:create"}));  // no steps while inactive
    o->SetActive(true);
    // SetActive enables the component within the call; first activation still waits for the next
    // frame, which then also runs its OnFrame.
    EXPECT_EQ(log.Events.back(), "c:enable");
    Step(1);
    EXPECT_TRUE(log.Has("c:first"));
    EXPECT_EQ(log.Count("c:frame"), 1);
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndStopsTheirSteps) {
    EventLog& log = Log;
    lf::SceneObject* parent = lf::SceneObject::Create("P");
    lf::SceneObject* child = lf::SceneObject::Create("C", parent);
    child->AddComponent<Recorder>(log);
    Step(1);
    parent->SetActive(false);
    // ActiveSelf is the object's own flag and ignores the parent; ActiveInHierarchy also needs
    // active ancestors, and it decides whether components are stepped.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(log.Events.back(), "c:disable");
    // Taken as a baseline after the deactivation, so the later checks count only the frames that
    // follow.
    const int frames = log.Count("c:frame");
    Step(2);
    EXPECT_EQ(log.Count("c:frame"), frames);
    parent->SetActive(true);
    Step(1);
    EXPECT_EQ(log.Count("c:frame"), frames + 1);
    EXPECT_EQ(log.Count("c:first"), 1);  // once only
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStepsButStaysAlive) {
    EventLog& log = Log;
    auto* r = lf::SceneObject::Create("A")->AddComponent<Recorder>(log);
    Step(1);
    r->SetEnabled(false);
    EXPECT_EQ(log.Events.back(), "c:disable");
    const int frames = log.Count("c:frame");
    Step(2);
    EXPECT_EQ(log.Count("c:frame"), frames);
    r->SetEnabled(true);
    EXPECT_EQ(log.Events.back(), "c:enable");
}

// The count of two pauses is one from the first SetPaused(true) and one from Quit, which arrives
// after the resume. The repeated SetPaused(true) adds nothing because the state does not change.
// Component b sits on an inactive object and was never enabled, yet it gets the same
// notifications.
TEST_F(LifecycleTest, PauseAndQuitReachEveryComponentOnce) {
    EventLog& log = Log;
    lf::SceneObject::Create("A")->AddComponent<Recorder>(log);
    auto* inactive = lf::SceneObject::Create("B");
    inactive->SetActive(false);
    inactive->AddComponent<Recorder>(log, "b");
    Step(1);
    auto& app = Driver().GetApp();
    app.SetPaused(true);
    app.SetPaused(true);  // no second notification
    app.SetPaused(false);
    app.Quit();
    EXPECT_EQ(log.Count("c:pause"), 2);
    EXPECT_EQ(log.Count("c:resume"), 1);
    EXPECT_EQ(log.Count("b:pause"), 2);
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsTheObject) {
    EventLog& log = Log;
    lf::SceneObject* o = lf::SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>(log);
    Step(1);
    // Marks just the component; its object is not part of the destruction and can still be found
    // by name afterwards.
    lf::Component::Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), r);  // still there until the end of the frame
    Step(1);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(log.Has("c:destroy"));
    EXPECT_EQ(lf::SceneObject::Find("A"), o);
}

TEST_F(LifecycleTest, EngineShutdownRunsOnDestroy) {
    EventLog& log = Log;
    lf::SceneObject::Create("A")->AddComponent<Recorder>(log);
    Step(1);
    // Reset destroys the objects within the call, so OnDestroy is logged without a further Step.
    lf::Runtime::Get().Reset();
    EXPECT_TRUE(log.Has("c:destroy"));
    EXPECT_TRUE(lf::SceneObject::All().empty());
}

}  // namespace
