// Weak handles: they read their target until the end-of-frame flush after Destroy, and empty after it.
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

// Creates objects and components, takes weak handles to them, destroys the targets, and compares
// what the handles read before and after a Step. Destroy only marks a target. The flush at the end
// of the stepped frame removes it, and from then on its handles read empty.
class Part : public lf::Component {};
class SpecialPart : public Part {};

class HandleTest : public lf::testing::EngineTest {};

TEST_F(HandleTest, ObjectHandleReadsEmptyFromTheEndOfTheFrameOfDestroy) {
    auto* o = lf::SceneObject::Create("O");
    auto* child = lf::SceneObject::Create("Child", o);
    auto* part = child->AddComponent<Part>();
    lf::Handle<lf::SceneObject> ho = o->GetHandle();
    lf::Handle<lf::SceneObject> hc(child);
    lf::Handle<Part> hp(part);
    Step(1);
    // Destroying the root marks its child and the child's component too, which is why one call
    // empties three handles.
    lf::SceneObject::Destroy(o);
    // Still readable for the rest of this frame.
    EXPECT_EQ(ho.Get(), o);
    EXPECT_TRUE(o->IsDestroying());
    EXPECT_TRUE(child->IsDestroying());
    EXPECT_TRUE(part->IsDestroying());
    Step(1);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.Get(), nullptr);
    EXPECT_TRUE(ho == nullptr);
    EXPECT_EQ(lf::SceneObject::Find("O"), nullptr);
}

TEST_F(HandleTest, DestroyInsideAFrameTakesEffectAtThatFramesEnd) {
    struct Killer : lf::Component {
        lf::Handle<lf::SceneObject> Target;
        bool SawTargetAfterDestroy = false;
        void OnFrame() override {
            // The handle is tested before use because it reads empty in any frame after the
            // target's removal.
            if (!Target) return;
            lf::SceneObject::Destroy(Target.Get());
            SawTargetAfterDestroy = static_cast<bool>(Target);
        }
    };
    auto* victim = lf::SceneObject::Create("Victim");
    auto* k = lf::SceneObject::Create("K")->AddComponent<Killer>();
    k->Target = victim;
    lf::Handle<lf::SceneObject> h(victim);
    Step(1);
    EXPECT_TRUE(k->SawTargetAfterDestroy);
    EXPECT_FALSE(h);
}

TEST_F(HandleTest, UpcastAndEquality) {
    auto* o = lf::SceneObject::Create("O");
    auto* sp = o->AddComponent<SpecialPart>();
    lf::Handle<SpecialPart> hs(sp);
    // A handle to a derived type converts implicitly to a handle to its base, and the converted
    // handle empties with the same target.
    lf::Handle<Part> hp = hs;
    lf::Handle<lf::Component> hc = hs;
    EXPECT_EQ(hp.Get(), sp);
    EXPECT_EQ(hc.Get(), sp);
    EXPECT_TRUE(lf::Handle<Part>(sp) == hp);
    EXPECT_EQ(o->GetComponent<Part>(), sp);  // lookups see derived types
    lf::Component::Destroy(sp);
    Step(1);
    EXPECT_FALSE(hp);
    EXPECT_TRUE(lf::Handle<Part>() == hp);  // dead and empty compare equal
}

TEST_F(HandleTest, DestroyCallbacksRunOnceAtDestruction) {
    auto* o = lf::SceneObject::Create("O");
    int calls = 0;
    // The callback holds a reference to the local counter, so it has to run before the test
    // returns; Step(2) sees to that.
    o->AddDestroyCallback([&] { ++calls; });
    lf::SceneObject::Destroy(o);
    lf::SceneObject::Destroy(o);  // twice: no effect
    EXPECT_EQ(calls, 0);
    Step(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
