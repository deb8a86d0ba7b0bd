// Scene objects: names, tags, layers, hierarchy and component lookups.
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

// Builds small object trees and checks lookups, tags, layers, parenting and contact delivery
// directly on them, without stepping a frame, since these calls take effect at once. Lookups by
// name, tag or component skip inactive objects unless told otherwise, and an object counts as
// inactive when its parent is. Ball derives from Piece so that searches for the base type can be
// seen to find the derived one.
class Piece : public lf::Component {};
class Ball : public Piece {};

class SceneObjectTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SetTag refuses names that are not registered, so the tags used by the tests have to
        // exist first.
        for (const char* t : {"Ball1", "Ball2", "Ball3", "Ball4", "Wall", "LineGroup"}) lf::Tags::Register(t);
    }
};

TEST_F(SceneObjectTest, FindByNameTagAndPathSeesActiveObjectsOnly) {
    auto* canvas = lf::SceneObject::Create("Canvas");
    auto* panel = lf::SceneObject::Create("Panel", canvas);
    auto* button = lf::SceneObject::Create("Button", panel);
    auto* b1 = lf::SceneObject::Create("Ball");
    b1->SetTag("Ball1");
    auto* b2 = lf::SceneObject::Create("Ball");
    b2->SetTag("Ball1");
    EXPECT_EQ(lf::SceneObject::Find("Button"), button);
    EXPECT_EQ(lf::SceneObject::Find("Canvas/Panel/Button"), button);
    EXPECT_EQ(lf::SceneObject::Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(canvas->FindChild("Panel/Button"), button);
    EXPECT_EQ(lf::SceneObject::Find("Ball"), b1);  // creation order
    EXPECT_EQ(lf::SceneObject::FindAllWithTag("Ball1").size(), 2u);
    // With the first match inactive, the same searches move on to the next object in creation
    // order. Deactivating the panel hides the button below it as well.
    b1->SetActive(false);
    panel->SetActive(false);
    EXPECT_EQ(lf::SceneObject::Find("Ball"), b2);
    EXPECT_EQ(lf::SceneObject::FindWithTag("Ball1"), b2);
    EXPECT_EQ(lf::SceneObject::Find("Button"), nullptr);
    // The second argument includes inactive objects, which shows that the button still exists and
    // is merely hidden.
    EXPECT_EQ(Driver().Find("Button", true), button);
}

TEST_F(SceneObjectTest, UnregisteredTagAndBadLayerAreRefused) {
    auto* o = lf::SceneObject::Create("O");
    EXPECT_EQ(o->Tag(), "Untagged");
    o->SetTag("Wall");
    // A refused tag leaves the previous one in place; it does not fall back to Untagged.
    o->SetTag("NotATag");
    EXPECT_EQ(o->Tag(), "Wall");
    EXPECT_TRUE(o->CompareTag("Wall"));
    o->SetLayer(8);
    // Layers are bit positions in a 32-bit mask, so 0 to 31 are valid; 32 and -1 are refused and
    // layer 8 stays.
    o->SetLayer(32);
    o->SetLayer(-1);
    EXPECT_EQ(o->Layer(), 8);
    EXPECT_TRUE(lf::Layers::Register(8, "Line"));
    EXPECT_EQ(lf::Layers::NameToLayer("Line"), 8);
    // Line gives bit 8 (256) and Default bit 0 (1), 257 together; the unknown name adds no bit.
    EXPECT_EQ(lf::Layers::GetMask({"Line", "Default", "Unknown"}), (1u << 8) | 1u);
}

TEST_F(SceneObjectTest, HierarchyOrderAndCycles) {
    auto* root = lf::SceneObject::Create("Root");
    auto* a = lf::SceneObject::Create("A", root);
    auto* b = lf::SceneObject::Create("B", root);
    auto* c = lf::SceneObject::Create("C", root);
    // Moves C from the end to the front and shifts the others back by one, so A goes from index 0
    // to 1.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->Children(), (std::vector<lf::SceneObject*>{c, a, b}));
    EXPECT_EQ(a->SiblingIndex(), 1);
    root->SetParent(a);  // a cycle: refused
    EXPECT_EQ(root->Parent(), nullptr);
    // A null parent turns B into a root of its own and leaves C and A under the old one.
    b->SetParent(nullptr);
    EXPECT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(b->Root(), b);
    EXPECT_EQ(a->Root(), root);
}

TEST_F(SceneObjectTest, ComponentLookupsIncludingChildrenAndParents) {
    auto* root = lf::SceneObject::Create("Root");
    auto* mid = lf::SceneObject::Create("Mid", root);
    auto* leaf = lf::SceneObject::Create("Leaf", mid);
    auto* p = mid->AddComponent<Piece>();
    auto* b = leaf->AddComponent<Ball>();
    EXPECT_EQ(root->GetComponent<Piece>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Piece>(), p);  // depth-first, nearer first
    EXPECT_EQ(root->GetComponentInChildren<Ball>(), b);
    EXPECT_EQ(leaf->GetComponentInParent<Piece>(), b);  // itself first (Ball is a Piece)
    EXPECT_EQ(leaf->GetComponent<Ball>()->GetComponentInParent<Piece>(), b);
    EXPECT_EQ(root->GetComponentsInChildren<Piece>().size(), 2u);
    leaf->SetActive(false);
    // The default search passes over the inactive leaf, while the overload with true still finds
    // its component.
    EXPECT_EQ(root->GetComponentInChildren<Ball>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Ball>(true), b);
    EXPECT_EQ(leaf->GetComponents<Piece>().size(), 1u);
}

TEST_F(SceneObjectTest, ContactsReachEnabledComponentsOfActiveObjects) {
    // Reads Points[0] without looking at PointCount, so the sender must fill in at least one
    // point.
    struct Hit : lf::Component {
        int Count = 0;
        glm::vec2 Point{0.0f};
        void OnContactBegin(const lf::ContactBegin& c) override {
            ++Count;
            Point = c.Points[0];
        }
    };
    auto* o = lf::SceneObject::Create("O");
    auto* other = lf::SceneObject::Create("Other");
    auto* on = o->AddComponent<Hit>();
    // A second component of the same type on the same object, so the enabled flag is the one
    // difference between them.
    auto* off = o->AddComponent<Hit>();
    off->SetEnabled(false);
    lf::ContactBegin c;
    c.Other = other;
    c.Points[0] = {1.5f, -2.0f};
    c.PointCount = 1;
    o->SendContactBegin(c);
    EXPECT_EQ(on->Count, 1);
    EXPECT_EQ(on->Point, glm::vec2(1.5f, -2.0f));
    EXPECT_EQ(off->Count, 0);
    o->SetActive(false);
    o->SendContactBegin(c);
    EXPECT_EQ(on->Count, 1);
}

}  // namespace
