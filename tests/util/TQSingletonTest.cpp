// The singleton base on a headless engine: one live instance across scene loads, a duplicate from the
// first scene entered again destroys itself, lookups are cached, scene-bound instances stay in their scene.
#include "util/TQSingleton.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineTest.h"

namespace {

// Exercises the singleton base with two managers, one kept across scene loads and one bound to its
// scene. The scenes registered in SetUp create a manager whenever they are entered, so loading
// them again produces the duplicates and replacements the tests look at. Handles tell whether an
// object is still alive after a load, and frames are stepped so that loads and destruction can
// finish.
class KeptManager : public TQSingleton<KeptManager> {};

class SceneBoundManager : public TQSingleton<SceneBoundManager> {
  public:
    // Passing false to the base makes the instance go with its scene; KeptManager takes the
    // default and survives.
    SceneBoundManager() : TQSingleton<SceneBoundManager>(false) {}
};

// Objects marked for destruction are left out, since they can still be listed until a later frame
// removes them.
std::vector<lf::SceneObject*> ObjectsNamed(const std::string& name) {
    std::vector<lf::SceneObject*> out;
    for (auto* o : lf::SceneObject::All())
        if (o->Name() == name && !o->IsDestroying()) out.push_back(o);
    return out;
}

class TQSingletonTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first, then the scenes are registered, because the tests
        // enter them by name.
        EngineTest::SetUp();
        lf::SceneManager::RegisterScene("SingletonFirst", [](lf::Scene&) {
            lf::SceneObject::Create("Manager")->AddComponent<KeptManager>();
        });
        lf::SceneManager::RegisterScene("SingletonBound", [](lf::Scene&) {
            lf::SceneObject::Create("Bound")->AddComponent<SceneBoundManager>();
        });
        lf::SceneManager::RegisterScene("SingletonOther", [](lf::Scene&) {});
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(lf::SceneManager::LoadScene(scene));
        Step(2);
    }
};

TEST_F(TQSingletonTest, DuplicateFromReenteredFirstSceneIsDestroyed) {
    ASSERT_TRUE(Driver().Start("SingletonFirst"));
    Step(2);
    KeptManager* first = KeptManager::Instance();
    ASSERT_NE(first, nullptr);
    // A raw pointer would dangle if the manager were destroyed; the handle turns false instead and
    // can be tested after each load.
    lf::Handle<KeptManager> firstHandle(first);
    EXPECT_TRUE(first->Object().SurvivesSceneLoads());

    Load("SingletonOther");
    ASSERT_TRUE(firstHandle) << "the manager survives a scene load";
    Load("SingletonFirst");
    // The second entry in a row checks that refusing one copy does not upset the kept instance or
    // let the next copy through.
    Load("SingletonFirst");

    ASSERT_TRUE(firstHandle);
    EXPECT_EQ(KeptManager::Instance(), firstHandle.Get());
    auto managers = ObjectsNamed("Manager");
    ASSERT_EQ(managers.size(), 1u) << "the copies brought in by the first scene destroyed themselves";
    EXPECT_EQ(managers[0], &firstHandle->Object());
}

TEST_F(TQSingletonTest, DuplicateCreatedInTheSameFrameDestroysItsWholeObject) {
    auto* a = lf::SceneObject::Create("A");
    auto* kept = a->AddComponent<KeptManager>();
    // The kept manager already exists on A, so B is the one refused, and its child shows that the
    // whole object goes, not just the component.
    auto* b = lf::SceneObject::Create("B");
    auto* child = lf::SceneObject::Create("BChild", b);
    b->AddComponent<KeptManager>();
    // The mark is there as soon as AddComponent returns; the object itself is gone only after the
    // next step.
    EXPECT_TRUE(b->IsDestroying());
    EXPECT_TRUE(child->IsDestroying());
    EXPECT_FALSE(a->IsDestroying());
    lf::Handle<lf::SceneObject> bHandle(b);
    Step(1);
    EXPECT_FALSE(bHandle);
    EXPECT_EQ(KeptManager::Instance(), kept);
}

TEST_F(TQSingletonTest, InstanceFindsCachesAndLooksAgainOnceDestroyed) {
    EXPECT_EQ(SceneBoundManager::Instance(), nullptr);
    EXPECT_FALSE(SceneBoundManager::instance) << "nothing is cached when there is none";

    auto* inactive = lf::SceneObject::Create("First");
    // An inactive object is still found by the lookup, and it comes first because it was created
    // first.
    inactive->SetActive(false);
    auto* first = inactive->AddComponent<SceneBoundManager>();
    auto* second = lf::SceneObject::Create("Second")->AddComponent<SceneBoundManager>();

    EXPECT_EQ(SceneBoundManager::Instance(), first) << "first in creation order, inactive or not";
    EXPECT_EQ(SceneBoundManager::instance.Get(), first);

    lf::SceneObject::Destroy(inactive);
    // No frame has passed, so the destroyed object still exists here; the cached instance must be
    // dropped on the mark alone.
    EXPECT_EQ(SceneBoundManager::Instance(), second) << "one being destroyed is not handed out";
    Step(1);
    EXPECT_EQ(SceneBoundManager::Instance(), second);
    EXPECT_EQ(SceneBoundManager::instance.Get(), second);
}

TEST_F(TQSingletonTest, SceneBoundInstanceDiesWithItsScene) {
    ASSERT_TRUE(Driver().Start("SingletonBound"));
    Step(2);
    SceneBoundManager* bound = SceneBoundManager::Instance();
    ASSERT_NE(bound, nullptr);
    EXPECT_FALSE(bound->Object().SurvivesSceneLoads());
    lf::Handle<SceneBoundManager> handle(bound);

    // Entering the same scene again replaces the manager: the old one leaves with its scene, and
    // the new one must become the instance instead of destroying itself as a duplicate.
    Load("SingletonBound");
    EXPECT_FALSE(handle) << "the old copy went with its scene";
    auto bounds = ObjectsNamed("Bound");
    ASSERT_EQ(bounds.size(), 1u) << "the new scene's copy is not refused";
    EXPECT_EQ(SceneBoundManager::Instance(), bounds[0]->GetComponent<SceneBoundManager>());

    Load("SingletonOther");
    // With no manager in the new scene the lookup gives null, not the cached one that died.
    EXPECT_EQ(SceneBoundManager::Instance(), nullptr);
}

}  // namespace
