// Scene loads: deferred to the end of the frame, destroy what does not survive, keep what does.
#include <gtest/gtest.h>

#include "platform/app/FrameSystem.h"
#include "platform/app/HeadlessReport.h"
#include "support/EngineTest.h"

namespace {

using lf::testing::EventLog;

// Registers two small scenes, loads them through the driver, and reads from the log and from
// object lookups what a load destroyed, kept and built. LoadScene only records a request; the Step
// that follows carries it out at the end of its frame, removing the old scene's objects before the
// new builder runs. Tracker logs first activation and destruction under a name, so the order of
// these phases can be checked. The scene builders write to the fixture's log, so the fixture must
// outlive their use.
class Tracker : public lf::Component {
  public:
    explicit Tracker(EventLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnFirstActivate() override { log_.Add(name_ + ":first"); }
    void OnDestroy() override { log_.Add(name_ + ":destroy"); }

  private:
    EventLog& log_;
    std::string name_;
};

class SceneManagerTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, before the scenes are registered.
        EngineTest::SetUp();
        lf::SceneManager::RegisterScene("TestA", [this](lf::Scene&) {
            lf::SceneObject::Create("A1")->AddComponent<Tracker>(Log, "a1");
            auto* keep = lf::SceneObject::Create("Keeper");
            keep->AddComponent<Tracker>(Log, "keeper");
            lf::SceneObject::Create("KeeperChild", keep);
            // Marking the root is enough: its child survives the load along with it.
            lf::SceneManager::DontDestroyOnLoad(keep);
        });
        lf::SceneManager::RegisterScene("TestB", [this](lf::Scene& s) {
            // Logs the moment of building, so it can be placed against the destruction of the old
            // scene's objects.
            Log.Add("build:" + s.Name());
            lf::SceneObject::Create("B1")->AddComponent<Tracker>(Log, "b1");
        });
    }
};

TEST_F(SceneManagerTest, LoadDestroysNonSurvivingObjectsAndKeepsSurvivingOnes) {
    ASSERT_TRUE(Driver().Start("TestA"));
    Step(3);
    // Handles, not pointers, because A1 is destroyed during this test and its handle must then
    // read empty.
    lf::Handle<lf::SceneObject> a1(lf::SceneObject::Find("A1"));
    lf::Handle<lf::SceneObject> keeper(lf::SceneObject::Find("Keeper"));
    ASSERT_TRUE(a1);
    ASSERT_TRUE(keeper);
    EXPECT_NEAR(lf::Time::SceneTime(), 3.0 / 60.0, 1e-6);  // the start scene was loaded before frame 1

    // Requested during a frame step: nothing changes before the end of that frame.
    struct Seen {
        bool Requested = false, WatchedAliveAfterRequest = false, PendingAfterRequest = false;
    } seen;
    // Sits on A1, so the load it requests destroys it too. That is why it writes its findings to a
    // struct outside itself, which stays readable after the load.
    struct Loader : lf::Component {
        Seen* Out = nullptr;
        lf::Handle<lf::SceneObject> Watched;
        void OnFrame() override {
            // One request is enough; without this test a further frame would ask for the scene
            // again.
            if (Out->Requested) return;
            Out->Requested = lf::SceneManager::LoadScene("TestB");
            Out->PendingAfterRequest = lf::SceneManager::IsLoadPending();
            Out->WatchedAliveAfterRequest = static_cast<bool>(Watched);
        }
    };
    auto* loader = a1->AddComponent<Loader>();
    // Out and Watched are set before the Step because OnFrame uses Out without a null test.
    loader->Out = &seen;
    loader->Watched = a1;
    Step(1);  // first activation and frame step (the request), then the load at the end of the frame
    EXPECT_TRUE(seen.Requested);
    EXPECT_TRUE(seen.PendingAfterRequest);
    EXPECT_TRUE(seen.WatchedAliveAfterRequest);
    EXPECT_FALSE(lf::SceneManager::IsLoadPending());
    EXPECT_FALSE(a1);
    EXPECT_TRUE(keeper);
    EXPECT_NE(lf::SceneObject::Find("Keeper/KeeperChild"), nullptr);
    EXPECT_NE(lf::SceneObject::Find("B1"), nullptr);
    EXPECT_TRUE(Log.Has("a1:destroy"));
    EXPECT_FALSE(Log.Has("keeper:destroy"));
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "TestB");
    EXPECT_EQ(lf::SceneManager::ActiveScene().LoadIndex(), 1);
    // This is a history of loads in order, not a list of the scenes present now: TestA stays in it
    // after its objects are gone.
    EXPECT_EQ(lf::SceneManager::LoadedScenes(), (std::vector<std::string>{"TestA", "TestB"}));
    EXPECT_NEAR(lf::Time::SceneTime(), 0.0, 1e-9);  // restarted by the load
    // The old scene was gone before the new one was built; the new one's components start next frame.
    auto destroyAt = std::find(Log.Events.begin(), Log.Events.end(), "a1:destroy");
    auto buildAt = std::find(Log.Events.begin(), Log.Events.end(), "build:TestB");
    // Both iterators point into the same vector, so the smaller one belongs to the earlier event.
    EXPECT_LT(destroyAt, buildAt);
    EXPECT_FALSE(Log.Has("b1:first"));
    Step(1);
    EXPECT_TRUE(Log.Has("b1:first"));
    // Root objects of the scene exclude the survivors.
    auto roots = lf::SceneManager::ActiveScene().RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->Name(), "B1");
}

TEST_F(SceneManagerTest, UnknownSceneIsRefusedAndChangesNothing) {
    Driver().Start("TestA");
    Step(1);
    // An unregistered name is refused within the call, so no request is left for the next frame to
    // carry out.
    EXPECT_FALSE(lf::SceneManager::LoadScene("NoSuchScene"));
    EXPECT_FALSE(lf::SceneManager::IsLoadPending());
    Step(1);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "TestA");
    EXPECT_NE(lf::SceneObject::Find("A1"), nullptr);
}

TEST_F(SceneManagerTest, LastRequestOfAFrameWins) {
    Driver().Start("TestA");
    Step(1);
    lf::SceneManager::LoadScene("TestB");
    // Replaces the pending request for TestB. Had both been carried out, the history would hold
    // three entries, not two.
    lf::SceneManager::LoadScene("TestA");
    Step(1);
    EXPECT_EQ(lf::SceneManager::LoadedScenes(), (std::vector<std::string>{"TestA", "TestA"}));
    // The surviving keeper stays; the reloaded scene builds a second one.
    EXPECT_EQ(Log.Count("keeper:destroy"), 0);
    int keepers = 0;
    // The comparison adds 1 for each object with the name and 0 for the others. One keeper comes
    // from the first load and one from the reload.
    for (auto* o : lf::SceneObject::All()) keepers += o->Name() == "Keeper";
    EXPECT_EQ(keepers, 2);
}

TEST_F(SceneManagerTest, SceneScopedSystemsGoWithTheScene) {
    struct Sys : lf::app::FrameSystem {};
    Driver().Start("TestA");
    Step(1);
    auto* appSys = lf::app::FrameSystems::Add(std::make_shared<Sys>());
    // Systems added without a scope, like the one above, outlast scene loads; this one is removed
    // when its scene is replaced.
    auto* sceneSys = lf::app::FrameSystems::Add(std::make_shared<Sys>(), lf::app::SystemScope::Scene);
    lf::SceneManager::LoadScene("TestB");
    Step(1);
    auto all = lf::app::FrameSystems::All();
    EXPECT_NE(std::find(all.begin(), all.end(), appSys), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), sceneSys), all.end());
}

TEST_F(SceneManagerTest, ReportLineNamesTheScenesAndTakesExtraMembers) {
    Driver().Start("TestA");
    Step(2);
    lf::SceneManager::LoadScene("TestB");
    Step(1);
    lf::app::HeadlessReport::Set("stageCleared", true);
    lf::app::HeadlessReport::Set("clearFrame", 2);
    // The built-in member wins over this value: the line reports the 2 + 1 frames stepped here.
    // The other members are appended in the order in which they were set.
    lf::app::HeadlessReport::Set("frames", 999);  // the driver's own members cannot be overwritten
    EXPECT_EQ(
        lf::app::HeadlessReport::Line(Driver().Frame()),
        R"({"frames":3,"scenesLoaded":["TestA","TestB"],"scene":"TestB","stageCleared":true,"clearFrame":2})");
}

}  // namespace
