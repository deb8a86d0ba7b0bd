// The program's contact manager against Box2D's own: with Box2D's margin and time-of-impact rule the same
// contacts begin, in the same steps, with the same points, and every body ends each step in the same place;
// the index holds exactly the world's pairs through every kind of structural change (removed pieces,
// disabled shapes, type switches, destroyed lines, new lines built where old ones were freed); and it is
// pinned to the library it was written for.
#include "platform/physics/detail/ContactPairIndex.h"

#include <cstring>
#include <functional>
#include <sstream>

#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/detail/World.h"
#include "platform/scene/SceneManager.h"

namespace lf::physics::testing {
namespace {

using ContactPairIndexTest = PhysicsTest;

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Appends one line per contact-begin of its object to a shared log: step, receiver, other, points and
// normal to the bit.
struct BeginRecorder : Component {
    std::vector<std::string>* Out = nullptr;
    const int* ScriptStep = nullptr;
    void OnContactBegin(const ContactBegin& c) override {
        std::ostringstream s;
        s << *ScriptStep << ' ' << Object().Name() << " <- " << (c.Other ? c.Other->Name() : "?")
          << " n=" << c.PointCount;
        for (int i = 0; i < c.PointCount; ++i)
            s << ' ' << Bits(c.Points[static_cast<std::size_t>(i)].x) << ','
              << Bits(c.Points[static_cast<std::size_t>(i)].y);
        s << " N=" << Bits(c.Normal.x) << ',' << Bits(c.Normal.y);
        Out->push_back(s.str());
    }
};

// A drawn line: `segments` boxes 0.1 thick on children of one dynamic body, in a gentle wave.
SceneObject* Line(const std::string& name, glm::vec2 start, int segments, float length, float phase) {
    SceneObject* line = SceneObject::Create(name);
    glm::vec2 p = start;
    for (int i = 0; i < segments; ++i) {
        const float a = 0.3f * std::sin(phase + 0.25f * static_cast<float>(i));
        const glm::vec2 q = p + glm::vec2(std::cos(a), std::sin(a)) * length;
        SceneObject* seg = SceneObject::Create(name + "/" + std::to_string(i), line);
        seg->GetTransform().SetPosition(glm::vec3((p + q) * 0.5f, 0.0f));
        seg->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, glm::degrees(a)));
        seg->AddComponent<BoxCollider2D>()->SetSize({length, 0.1f});
        p = q;
    }
    line->AddComponent<Rigidbody2D>();
    return line;
}

struct RunResult {
    std::vector<std::uint64_t> Hashes;  // every body after every step
    std::vector<std::string> Begins;    // every contact-begin, in delivery order
    std::vector<int> Contacts;          // Box2D contacts after every step
    int StepsWhereIndexDisagreed = 0;   // index mismatches seen after steps and after syncs
    std::uint64_t MaxIndexSize = 0;
};

const detail::ContactPairIndex* Index() {
    detail::World* w = detail::World::Find();
    return w ? w->PairIndex() : nullptr;
}

// A pile that exercises every way a contact can end: pieces fall into a walled box, three lines drop on them
// and on each other; then a piece is removed (as a fusion does), a segment shape is disabled, a line turns
// kinematic and back, a whole line is destroyed and a new one built (its fixtures may reuse the freed
// memory), and a line loses its body (its shapes stay as static scenery).
RunResult ScriptedPile(const std::function<void(int)>& step) {
    RunResult r;
    auto check = [&r] {
        if (const auto* index = Index()) {
            if (!index->Matches()) ++r.StepsWhereIndexDisagreed;
            r.MaxIndexSize = std::max<std::uint64_t>(r.MaxIndexSize, index->Size());
        }
    };
    int scriptStep = -1;
    auto record = [&r, &scriptStep](SceneObject* o) {
        auto* recorder = o->AddComponent<BeginRecorder>();
        recorder->Out = &r.Begins;
        recorder->ScriptStep = &scriptStep;
    };
    SceneObject* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition(glm::vec3(0.0f, -4.0f, 0.0f));
    floor->AddComponent<BoxCollider2D>()->SetSize({5.0f, 0.4f});
    for (float x : {-2.5f, 2.5f}) {
        SceneObject* wall = SceneObject::Create(x < 0 ? "WallL" : "WallR");
        wall->GetTransform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
        wall->AddComponent<BoxCollider2D>()->SetSize({0.4f, 8.4f});
    }
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = SceneObject::Create("Piece" + std::to_string(i));
        o->GetTransform().SetPosition(glm::vec3(-1.9f + 0.35f * i, -2.5f + 0.45f * (i % 4), 0.0f));
        o->GetTransform().SetLocalScale(glm::vec3(0.3f + 0.05f * (i % 4), 0.3f + 0.05f * (i % 4), 1.0f));
        if (i % 3 == 0) o->AddComponent<CircleCollider2D>();
        if (i % 3 == 1) o->AddComponent<BoxCollider2D>();
        if (i % 3 == 2)
            o->AddComponent<PolygonCollider2D>()->SetPoints({{-0.5f, -0.43f}, {0.5f, -0.43f}, {0.0f, 0.43f}});
        o->AddComponent<Rigidbody2D>()->SetBullet(true);
        record(o);
        pieces.push_back(o);
    }
    std::vector<SceneObject*> lines;
    for (int i = 0; i < 3; ++i) {
        lines.push_back(Line("Line" + std::to_string(i), {-2.2f, -0.5f + 0.8f * i}, 60, 0.07f, 1.1f * i));
        record(lines.back());
    }
    for (int i = 0; i < 200; ++i) {
        scriptStep = i;
        bool changed = true;
        if (i == 40)
            SceneObject::Destroy(pieces[5]);
        else if (i == 55)
            lines[1]->GetChild(30)->GetComponent<BoxCollider2D>()->SetEnabled(false);
        else if (i == 70)
            lines[0]->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        else if (i == 80)
            lines[0]->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Dynamic);
        else if (i == 95)
            SceneObject::Destroy(lines[2]);
        else if (i == 100) {
            lines[2] = Line("Line3", {-2.2f, 1.5f}, 60, 0.07f, 0.4f);
            record(lines[2]);
        } else if (i == 130)
            Component::Destroy(lines[1]->GetComponent<Rigidbody2D>());
        else if (i == 150)
            pieces[7]->GetComponent<Rigidbody2D>()->SetEnabled(false);
        else
            changed = false;
        if (changed) {
            // Deferred destruction runs at the end of the frame; apply what is already due now and check
            // the index outside the step too.
            Physics2D::SyncNow();
            check();
        }
        step(i);
        check();
        r.Hashes.push_back(Physics2D::StateHash());
        r.Contacts.push_back(Physics2D::Stats().Contacts);
    }
    return r;
}

// The exact parts of the program's manager (the indexed pair lookup, the broad-phase tree and the
// time-of-impact pass replaced by the program's definitions, with Box2D's margin and rule; with and without
// the contacts that cannot take part kept out of the pass) against Box2D's own.
TEST_F(ContactPairIndexTest, ExactPartsGiveExactlyTheContactsAndMotionOfBox2DsOwn) {
    // The stock side is the library's own code, not a copy of ours.
    ASSERT_TRUE(detail::ContactPairIndex::LibraryDefinitionsFound());
    SceneManager::RegisterScene("PairIndexEmpty", [](Scene&) {});
    auto step = [this](int) { Step(1); };

    Physics2D::SetIndexedPairLookup(false);
    SceneManager::LoadScene("PairIndexEmpty");
    Step(1);
    ASSERT_FALSE(Physics2D::Stats().IndexedPairLookup);
    const auto passesBefore = detail::ContactPairIndex::TotalTimeOfImpactPasses();
    const auto movesBefore = detail::ContactPairIndex::TotalMoveProxyCalls();
    const RunResult stock = ScriptedPile(step);
    // The library called into the program's definitions, which handed the stock world to its own.
    EXPECT_GT(detail::ContactPairIndex::TotalTimeOfImpactPasses(), passesBefore);
    EXPECT_GT(detail::ContactPairIndex::TotalMoveProxyCalls(), movesBefore);
    // The run is not trivial: many contacts, many begins, lines among them.
    EXPECT_GT(*std::max_element(stock.Contacts.begin(), stock.Contacts.end()), 100);
    EXPECT_GT(stock.Begins.size(), 40u);

    for (const bool prune : {false, true}) {
        SCOPED_TRACE(prune ? "pruned pass" : "whole pass");
        Physics2D::SetIndexedPairLookup(true);
        detail::ContactPairIndex::UseBox2DBehaviour();
        detail::ContactPairIndex::SetPruneTimeOfImpactWalk(prune);
        SceneManager::LoadScene("PairIndexEmpty");
        Step(1);
        ASSERT_TRUE(Physics2D::Stats().IndexedPairLookup);
        ASSERT_EQ(Index()->BroadPhaseMargin(), detail::ContactPairIndex::Box2DBroadPhaseMargin());
        const RunResult indexed = ScriptedPile(step);
        EXPECT_GT(Physics2D::Stats().IndexedPairCalls, 0u);
        EXPECT_GT(indexed.MaxIndexSize, 100u);
        if (prune) {
            EXPECT_GT(Index()->PrunedContacts(), 1000u);
        } else {
            EXPECT_EQ(Index()->PrunedContacts(), 0u);
        }
        EXPECT_EQ(Index()->SlowContacts(), 0u);

        ASSERT_EQ(stock.Begins.size(), indexed.Begins.size());
        for (std::size_t i = 0; i < stock.Begins.size(); ++i)
            ASSERT_EQ(stock.Begins[i], indexed.Begins[i]) << i;
        ASSERT_EQ(stock.Hashes.size(), indexed.Hashes.size());
        for (std::size_t i = 0; i < stock.Hashes.size(); ++i) {
            ASSERT_EQ(stock.Contacts[i], indexed.Contacts[i]) << "step " << i;
            ASSERT_EQ(stock.Hashes[i], indexed.Hashes[i]) << "step " << i;
        }
        EXPECT_EQ(indexed.StepsWhereIndexDisagreed, 0);
        // The world's own size check never had to repair the index.
        EXPECT_EQ(Physics2D::Stats().IndexMismatches, 0u);
    }
}

TEST_F(ContactPairIndexTest, NoStalePairsWhenEverythingIsTakenAway) {
    auto step = [this](int) { Step(1); };
    const RunResult r = ScriptedPile(step);
    ASSERT_NE(Index(), nullptr);
    EXPECT_EQ(r.StepsWhereIndexDisagreed, 0);
    ASSERT_GT(Index()->Size(), 0u);
    // Every object goes: bodies, shapes and scenery.
    for (SceneObject* o : SceneObject::All())
        if (!o->Parent()) SceneObject::Destroy(o);
    Step(1);
    Physics2D::SyncNow();
    EXPECT_EQ(Physics2D::Stats().Contacts, 0);
    EXPECT_EQ(Index()->Size(), 0u);
    EXPECT_TRUE(Index()->Matches());
}

TEST_F(ContactPairIndexTest, ALineBuiltWhereAnotherWasFreedStillCollides) {
    // Fixtures of a destroyed line are freed into Box2D's block allocator and handed out again to the next
    // line: a pair left behind in the index would make the new line's contacts look existing, and the new
    // line would fall through.
    Ground({0.0f, -3.0f}, {6.0f, 0.4f});
    for (int round = 0; round < 3; ++round) {
        SceneObject* lower = Line("Lower", {-2.0f, -2.6f}, 50, 0.08f, 0.0f);
        SceneObject* upper = Line("Upper", {-2.0f, -1.8f}, 50, 0.08f, 0.5f);
        Step(80);
        ASSERT_TRUE(Index()->Matches()) << "round " << round;
        // Both lines rest on the ground, the upper one on the lower one.
        EXPECT_GT(Pos(lower).y, -3.2f) << "round " << round;
        EXPECT_GT(upper->GetComponent<Rigidbody2D>()->Position().y, -2.9f) << "round " << round;
        SceneObject::Destroy(lower);
        SceneObject::Destroy(upper);
        Step(1);
    }
    EXPECT_EQ(Physics2D::Stats().IndexMismatches, 0u);
}

struct ContactCount {
    int All = 0;
    int Touching = 0;
};

ContactCount CountContacts() {
    ContactCount n;
    for (b2Contact* c = detail::World::Get().Box2D().GetContactList(); c; c = c->GetNext()) {
        ++n.All;
        if (c->IsTouching()) ++n.Touching;
    }
    return n;
}

TEST_F(ContactPairIndexTest, TheBoardMarginLeavesOutNearMissesAndKeepsEveryTouchingContact) {
    SceneManager::RegisterScene("PairIndexEmpty", [](Scene&) {});
    Physics2D::SetGravity({0.0f, 0.0f});
    auto pile = [this](float margin) {
        detail::ContactPairIndex::SetBroadPhaseMargin(margin);
        SceneManager::LoadScene("PairIndexEmpty");
        Step(1);
        // Five lines 0.1 thick, each lying on the one below (as lines drawn over each other come to rest).
        for (int i = 0; i < 5; ++i) {
            SceneObject* line = SceneObject::Create("Pile" + std::to_string(i));
            for (int k = 0; k < 60; ++k) {
                SceneObject* seg = SceneObject::Create("Segment", line);
                seg->GetTransform().SetPosition(glm::vec3(-2.1f + 0.07f * k, 0.099f * i, 0.0f));
                seg->AddComponent<BoxCollider2D>()->SetSize({0.07f, 0.1f});
            }
            line->AddComponent<Rigidbody2D>();
        }
        Step(1);
        EXPECT_FLOAT_EQ(Index()->BroadPhaseMargin(), margin);
        return CountContacts();
    };
    const ContactCount box2d = pile(detail::ContactPairIndex::Box2DBroadPhaseMargin());
    const ContactCount board = pile(detail::ContactPairIndex::DefaultBroadPhaseMargin);
    // With Box2D's margin most contacts of the pile are near misses; with the board's the same shapes
    // touch and few contacts are left that do not.
    EXPECT_GT(box2d.Touching, 500);
    EXPECT_EQ(board.Touching, box2d.Touching);
    EXPECT_GT(box2d.All, 5 * box2d.Touching);
    EXPECT_LT(board.All, 2 * board.Touching);
}

// Four lines wedged between the walls of a narrow box, five pieces on them, 300 steps: what the
// time-of-impact passes compute, and where everything ends up.
struct WedgeRun {
    std::uint64_t Computations = 0;
    std::uint64_t Slow = 0;
    std::vector<std::uint64_t> Hashes;
    bool Escaped = false;  // a piece or a segment left the box (passed through a wall, the ground or a line)
};

WedgeRun WedgedLines(const std::function<void(int)>& step, bool bounded, bool lines) {
    detail::ContactPairIndex::SetBoundedTimeOfImpact(bounded);
    SceneManager::LoadScene("PairIndexEmpty");
    step(1);
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform().SetPosition(glm::vec3(0.0f, -3.0f, 0.0f));
    ground->AddComponent<BoxCollider2D>()->SetSize({4.0f, 0.4f});
    constexpr float kInner = 1.45f;  // half the inner width: the lines (3.1 long) are wedged
    for (float x : {-kInner - 0.15f, kInner + 0.15f}) {
        SceneObject* wall = SceneObject::Create("Wall");
        wall->GetTransform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
        wall->AddComponent<BoxCollider2D>()->SetSize({0.3f, 6.0f});
    }
    std::vector<SceneObject*> segments;
    if (lines)
        for (int i = 0; i < 4; ++i) {
            SceneObject* line =
                Line("Line" + std::to_string(i), {-1.55f, -1.5f + 0.5f * i}, 60, 0.052f, 0.7f * i);
            for (SceneObject* seg : line->Children()) segments.push_back(seg);
        }
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = SceneObject::Create("Piece" + std::to_string(i));
        o->GetTransform().SetPosition(glm::vec3(-1.2f + 0.6f * i, 1.0f + 0.3f * (i % 2), 0.0f));
        o->GetTransform().SetLocalScale(glm::vec3(0.4f, 0.4f, 1.0f));
        if (i % 2 == 0)
            o->AddComponent<CircleCollider2D>();
        else
            o->AddComponent<BoxCollider2D>();
        o->AddComponent<Rigidbody2D>()->SetBullet(true);
        pieces.push_back(o);
    }
    WedgeRun r;
    const std::uint64_t before = Index()->TimeOfImpactComputations();
    // Through a wall or the ground: beyond its far side (the lines start a little inside the walls).
    auto inside = [](glm::vec2 p) { return std::abs(p.x) < kInner + 0.3f && p.y > -3.2f; };
    for (int i = 0; i < 300; ++i) {
        step(i);
        r.Hashes.push_back(Physics2D::StateHash());
        for (SceneObject* p : pieces) r.Escaped |= !inside(glm::vec2(p->GetTransform().Position()));
        for (SceneObject* seg : segments) r.Escaped |= !inside(glm::vec2(seg->GetTransform().Position()));
    }
    r.Computations = Index()->TimeOfImpactComputations() - before;
    r.Slow = Index()->SlowContacts();
    return r;
}

TEST_F(ContactPairIndexTest, WedgedLinesNeedFarFewerTimesOfImpact) {
    SceneManager::RegisterScene("PairIndexEmpty", [](Scene&) {});
    auto step = [this](int) { Step(1); };
    const WedgeRun box2d = WedgedLines(step, false, true);
    const WedgeRun bounded = WedgedLines(step, true, true);
    // Box2D's rule looks at the pressed and resting contacts of every line again after every event.
    EXPECT_GT(box2d.Computations, 20000u);
    EXPECT_LT(bounded.Computations * 3, box2d.Computations);
    EXPECT_GT(bounded.Slow, 5000u);
    EXPECT_EQ(box2d.Slow, 0u);
    // Nothing passes through a wall, the ground or a line either way.
    EXPECT_FALSE(box2d.Escaped);
    EXPECT_FALSE(bounded.Escaped);
}

TEST_F(ContactPairIndexTest, PiecesAmongSceneryKeepBox2DsRuleExactly) {
    // Without a body of several shapes the bounded pass changes nothing: the same pieces in the same box
    // move bit for bit as under Box2D's rule.
    SceneManager::RegisterScene("PairIndexEmpty", [](Scene&) {});
    auto step = [this](int) { Step(1); };
    const WedgeRun box2d = WedgedLines(step, false, false);
    const WedgeRun bounded = WedgedLines(step, true, false);
    EXPECT_GT(box2d.Computations, 100u);
    EXPECT_EQ(bounded.Computations, box2d.Computations);
    EXPECT_EQ(bounded.Slow, 0u);
    ASSERT_EQ(box2d.Hashes.size(), bounded.Hashes.size());
    for (std::size_t i = 0; i < box2d.Hashes.size(); ++i)
        ASSERT_EQ(box2d.Hashes[i], bounded.Hashes[i]) << "step " << i;
    EXPECT_NE(box2d.Hashes[10], box2d.Hashes[11]);
}

TEST_F(ContactPairIndexTest, ALineKnockedFastDoesNotPassThroughThinScenery) {
    SceneManager::RegisterScene("PairIndexEmpty", [](Scene&) {});
    SceneManager::LoadScene("PairIndexEmpty");
    Step(1);
    Physics2D::SetGravity({0.0f, 0.0f});
    SceneObject* plate = SceneObject::Create("Plate");
    plate->AddComponent<BoxCollider2D>()->SetSize({6.0f, 0.04f});
    SceneObject* line = SceneObject::Create("Line");
    std::vector<SceneObject*> segments;
    for (int i = 0; i < 40; ++i) {
        SceneObject* seg = SceneObject::Create("Segment", line);
        seg->GetTransform().SetPosition(glm::vec3(-1.95f + 0.1f * i, 0.1f, 0.0f));
        seg->AddComponent<BoxCollider2D>()->SetSize({0.1f, 0.1f});
        segments.push_back(seg);
    }
    line->AddComponent<Rigidbody2D>();
    SceneObject* ball = SceneObject::Create("Ball");
    ball->GetTransform().SetPosition(glm::vec3(0.3f, 1.5f, 0.0f));
    ball->GetTransform().SetLocalScale(glm::vec3(0.4f, 0.4f, 1.0f));
    ball->AddComponent<CircleCollider2D>()->SetDensity(40.0f);
    auto* body = ball->AddComponent<Rigidbody2D>();
    body->SetBullet(true);
    body->SetVelocity({0.0f, -60.0f});
    for (int i = 0; i < 30; ++i) {
        Step(1);
        for (SceneObject* seg : segments)
            ASSERT_GT(seg->GetTransform().Position().y, 0.0f)
                << "step " << i << ": the line passed the plate";
        ASSERT_GT(ball->GetTransform().Position().y, 0.0f) << "step " << i << ": the ball passed the plate";
    }
    // The ball hit the line and drove it on to the plate: the line's contacts with the plate, left out of
    // the pass while the line lay still, were put back once the impact made it fast.
    EXPECT_GT(Index()->ContactsPutBack(), 0u);
    EXPECT_GT(Index()->SlowContacts(), 0u);
    EXPECT_GT(body->Velocity().y, -30.0f);
}

TEST_F(ContactPairIndexTest, PinnedToTheBox2DLibraryItWasWrittenFor) {
    // Fails when the Box2D library changes: the replaced members must then be checked against the new one.
    EXPECT_TRUE(detail::ContactPairIndex::LibraryVersionSupported());
    EXPECT_EQ(b2_version.major, 2);
    EXPECT_EQ(b2_version.minor, 4);
    // A world made with the lookup on uses the index, and the library calls into the program's AddPair.
    const auto before = detail::ContactPairIndex::TotalAddPairCalls();
    Ground({0.0f, -1.0f}, {4.0f, 0.2f});
    Crate({0.0f, 0.0f});
    Step(30);
    EXPECT_TRUE(Physics2D::Stats().IndexedPairLookup);
    EXPECT_GT(detail::ContactPairIndex::TotalAddPairCalls(), before);
    EXPECT_EQ(Index()->Size(), 1u);
}

}  // namespace
}  // namespace lf::physics::testing
