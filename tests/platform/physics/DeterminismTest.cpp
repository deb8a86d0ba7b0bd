// Golden determinism and the program's contact manager: the same scripted run gives the same hash of every
// body at every step, in a fresh world per run; with Box2D's margin and time-of-impact rule the program's
// manager and Box2D's own give the same hashes.
#include <functional>

#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/detail/ContactPairIndex.h"
#include "platform/scene/SceneManager.h"

namespace lf::physics::testing {
namespace {

using DeterminismTest = PhysicsTest;

// A drawn-line-like body: `segments` thin boxes on children of one body, in a gentle zigzag.
Rigidbody2D* Line(glm::vec2 start, int segments, float length, float tilt) {
    SceneObject* line = SceneObject::Create("LineGroup");
    glm::vec2 p = start;
    for (int i = 0; i < segments; ++i) {
        const float a = tilt + ((i / 10) % 2 ? 0.15f : -0.15f);
        const glm::vec2 q = p + glm::vec2(std::cos(a), std::sin(a)) * length;
        SceneObject* seg = SceneObject::Create("Collider", line);
        seg->GetTransform().SetPosition(glm::vec3((p + q) * 0.5f, 0.0f));
        seg->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(a)));
        seg->AddComponent<BoxCollider2D>()->SetSize({length, 0.1f});
        p = q;
    }
    return line->AddComponent<Rigidbody2D>();
}

// A small stage: walls, a belt, pieces of three shapes and two lines dropped on them; a scripted push
// at step 30 and a body removal at step 60 (as a fusion does).
std::vector<std::uint64_t> ScriptedRun(const std::function<void()>& step) {
    SceneObject* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition(glm::vec3(0.0f, -5.0f, 0.0f));
    floor->AddComponent<BoxCollider2D>()->SetSize({6.4f, 0.4f});
    for (float x : {-3.2f, 3.2f}) {
        SceneObject* wall = SceneObject::Create("Wall");
        wall->GetTransform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
        wall->AddComponent<BoxCollider2D>()->SetSize({0.4f, 11.0f});
    }
    SceneObject* belt = SceneObject::Create("Belt");
    belt->GetTransform().SetPosition(glm::vec3(-1.0f, -2.0f, 0.0f));
    belt->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, -10.0f));
    auto* capsule = belt->AddComponent<CapsuleCollider2D>();
    capsule->SetDirection(CapsuleDirection::Horizontal);
    capsule->SetSize({3.0f, 0.36f});
    auto* conveyor = belt->AddComponent<ConveyorSurface2D>();
    conveyor->SetSpeed(0.8f);
    conveyor->SetSpeedVariation(0.3f);
    std::vector<Rigidbody2D*> pieces;
    for (int i = 0; i < 9; ++i) {
        SceneObject* o = SceneObject::Create("Piece");
        o->GetTransform().SetPosition(glm::vec3(-2.4f + 0.6f * i, 1.0f + 0.3f * (i % 3), 0.0f));
        o->GetTransform().SetLocalScale(glm::vec3(0.45f, 0.45f, 1.0f));
        if (i % 3 == 0) o->AddComponent<CircleCollider2D>();
        if (i % 3 == 1)
            o->AddComponent<PolygonCollider2D>()->SetPoints({{-0.5f, -0.43f}, {0.5f, -0.43f}, {0.0f, 0.43f}});
        if (i % 3 == 2) o->AddComponent<BoxCollider2D>();
        pieces.push_back(o->AddComponent<Rigidbody2D>());
    }
    Line({-2.5f, 3.0f}, 40, 0.12f, -0.1f);
    Line({-2.0f, 4.0f}, 40, 0.12f, 0.1f);
    std::vector<std::uint64_t> hashes;
    for (int i = 0; i < 150; ++i) {
        if (i == 30) pieces[4]->AddImpulse({0.5f, 1.0f});
        if (i == 60) Component::Destroy(pieces[2]);
        step();
        hashes.push_back(Physics2D::StateHash());
    }
    return hashes;
}

TEST_F(DeterminismTest, SameScriptGivesTheSameHashAtEveryStep) {
    SceneManager::RegisterScene("PhysicsDeterminismEmpty", [](Scene&) {});
    auto step = [this] { Step(1); };
    const auto first = ScriptedRun(step);
    // A scene load re-creates the world; the same script then replays exactly.
    SceneManager::LoadScene("PhysicsDeterminismEmpty");
    Step(1);
    const auto second = ScriptedRun(step);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
    // The hash does see motion: consecutive steps differ while things fall.
    EXPECT_NE(first[10], first[11]);
    EXPECT_EQ(Physics2D::Stats().IndexMismatches, 0u);

    // Box2D's own contact manager gives the very same run as the program's with Box2D's margin and
    // time-of-impact rule: the index changes how pairs are found, not which.
    detail::ContactPairIndex::UseBox2DBehaviour();
    detail::ContactPairIndex::SetPruneTimeOfImpactWalk(true);
    SceneManager::LoadScene("PhysicsDeterminismEmpty");
    Step(1);
    EXPECT_TRUE(Physics2D::Stats().IndexedPairLookup);
    const auto exact = ScriptedRun(step);
    Physics2D::SetIndexedPairLookup(false);
    SceneManager::LoadScene("PhysicsDeterminismEmpty");
    Step(1);
    EXPECT_FALSE(Physics2D::Stats().IndexedPairLookup);
    const auto stock = ScriptedRun(step);
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(exact[i], stock[i]) << "step " << i;
}

TEST_F(DeterminismTest, PairIndexIsPinnedToTheLibraryAndStaysInStep) {
    // Fails when the Box2D library changes: the replaced members must then be checked against it.
    ASSERT_TRUE(detail::ContactPairIndex::LibraryVersionSupported());
    const auto callsBefore = detail::ContactPairIndex::TotalAddPairCalls();
    Ground({0.0f, -2.0f}, {8.0f, 0.2f});
    for (int i = 0; i < 3; ++i) Line({-2.0f, -1.0f + 0.6f * i}, 30, 0.12f, 0.05f * i);
    std::uint64_t maxContacts = 0;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        const auto s = Physics2D::Stats();
        maxContacts = std::max<std::uint64_t>(maxContacts, static_cast<std::uint64_t>(s.Contacts));
        ASSERT_EQ(s.IndexMismatches, 0u) << "step " << i;
        if (i == 60) {
            // Structural changes that destroy contacts outside the step: a disabled shape, a removed body.
            auto lines = SceneObject::FindAllWithTag(Tags::Untagged);
            for (auto* o : lines)
                if (o->Name() == "Collider") {
                    o->GetComponent<BoxCollider2D>()->SetEnabled(false);
                    break;
                }
            for (auto* o : lines)
                if (o->Name() == "LineGroup") {
                    Component::Destroy(o->GetComponent<Rigidbody2D>());
                    break;
                }
        }
    }
    const auto s = Physics2D::Stats();
    EXPECT_TRUE(s.IndexedPairLookup);
    EXPECT_GT(s.IndexedPairCalls, 0u);
    // The library called the program's AddPair: the replacement is in effect.
    EXPECT_GT(detail::ContactPairIndex::TotalAddPairCalls(), callsBefore);
    EXPECT_GT(maxContacts, 50u);
}

}  // namespace
}  // namespace lf::physics::testing
