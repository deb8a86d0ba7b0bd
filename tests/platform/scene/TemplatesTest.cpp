// Templates by resource path.
#include <gtest/gtest.h>

#include "platform/scene/Templates.h"
#include "support/EngineTest.h"

namespace {

// Registers a builder under a resource path and checks that instantiating it gives a new, separate
// object tree on each call. The builder fills a root that already exists and is named after the
// last part of the path. Components are first-activated in the next frame, which leaves the caller
// time to set their fields.
class Block : public lf::Component {
  public:
    float Width = 1.0f;
    float WidthAtFirstActivate = -1.0f;
    void OnFirstActivate() override { WidthAtFirstActivate = Width; }
};

class TemplatesTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        lf::Templates::Register("Tests/Gimmicks/Block", [](lf::SceneObject& root) {
            root.AddComponent<Block>();
            lf::SceneObject::Create("Shadow", &root);
        });
    }
};

TEST_F(TemplatesTest, UnknownPathGivesNone) {
    EXPECT_EQ(lf::Templates::Load("Tests/Gimmicks/NoSuchThing"), nullptr);
    EXPECT_EQ(lf::Templates::Instantiate("Tests/Gimmicks/NoSuchThing"), nullptr);
    EXPECT_EQ(lf::Templates::Instantiate("tests/gimmicks/block"), nullptr);  // paths are case-sensitive
    EXPECT_FALSE(lf::Templates::Exists(""));
    // Failed lookups leave no half-built object behind in the scene.
    EXPECT_TRUE(lf::SceneObject::All().empty());
}

TEST_F(TemplatesTest, InstantiateBuildsTheObjectUnderTheParentAndCallerInitialisesBeforeFirstActivate) {
    auto* board = lf::SceneObject::Create("Board");
    auto t = lf::Templates::Load("Tests/Gimmicks/Block");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "Block");
    lf::SceneObject* a = t->Instantiate(board);
    lf::SceneObject* b = lf::Templates::Instantiate("Tests/Gimmicks/Block", board);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Block");
    EXPECT_EQ(a->Parent(), board);
    EXPECT_NE(a->FindChild("Shadow"), nullptr);
    // Changes one instance before its first activation: it then sees 2.5, while the other sees the
    // default 1.0. The initial -1 would show that no activation took place.
    a->GetComponent<Block>()->Width = 2.5f;
    Step(1);
    EXPECT_EQ(a->GetComponent<Block>()->WidthAtFirstActivate, 2.5f);
    EXPECT_EQ(b->GetComponent<Block>()->WidthAtFirstActivate, 1.0f);
    EXPECT_EQ(board->GetComponentsInChildren<Block>().size(), 2u);
}

}  // namespace
