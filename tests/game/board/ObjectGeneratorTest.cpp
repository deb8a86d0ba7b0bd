// Stage building: templates by kind, what the builder sets on each template, records that cannot be built,
// and the palette.
#include <gtest/gtest.h>

#include <cmath>

#include "core/TQGameManager.h"
#include "data/stage/JsonToObjectUtil.h"
#include "game/GimmickModel.h"
#include "game/ObjectGenerator.h"
#include "game/board/BoardTestSupport.h"
#include "game/gimmicks/GearObject.h"
#include "game/gimmicks/HookObject.h"
#include "game/gimmicks/ThereAndBackObject.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/render/SpriteRenderer.h"
#include "util/TQUtil.h"

namespace lf::testing::board {
namespace {

using Json = lf::Json;

// The defaults make a plain record that can serve in any list. "Wall" is no colour group, so such
// a record keeps its own colour, and the default colour has three different channels so that a
// mixed-up or missing colour shows in a comparison.
ObjectVO Record(int id, glm::vec3 pos, std::vector<float> params = {}, std::string tag = "Wall",
                glm::vec3 rot = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f),
                Color color = Color(0.2f, 0.4f, 0.6f, 1.0f)) {
    return ObjectVO(id, pos.x, pos.y, pos.z, rot.x, rot.y, rot.z, scale.x, scale.y, scale.z, color.r, color.g,
                    color.b, color.a, std::move(params), std::move(tag));
}

// The result is text, so a test goes through the same parsing as a stored stage. Extra gimmicks
// are raw JSON, for entries an ObjectVO cannot express, and come after the records, which leaves
// the child indices of the records unchanged.
std::string Document(const std::vector<ObjectVO>& colors, const std::vector<ObjectVO>& gimmicks,
                     const std::vector<ObjectVO>& hints, std::vector<Json> extraGimmicks = {}) {
    Json doc;
    auto list = [](const std::vector<ObjectVO>& records) {
        Json out = Json::array();
        for (const auto& r : records) out.push_back(JsonToObjectUtil::ObjectVOToJson(r));
        return out;
    };
    doc["colors"] = list(colors);
    doc["gimmicks"] = list(gimmicks);
    for (auto& e : extraGimmicks) doc["gimmicks"].push_back(e);
    doc["hints"] = list(hints);
    return doc.dump();
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Brings an angle read as 0 to 360 into the signed form that records use: a hint turned by -68 may
// read as 292, and 292 - 360 gives -68 again. Exactly 180 stays positive.
float AngleZ(SceneObject* o) {
    float z = o->GetTransform().LocalEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

using ObjectGeneratorTest = BoardTest;

// Runs without a board, because the template name follows from the record's kind number alone. The
// same number means another template in each list, and a number outside the list gives an empty
// name.
TEST(ObjectGeneratorPaths, KindNumbersNameTheirTemplates) {
    struct Case {
        const char* List;
        int Id;
        const char* Name;
    } cases[] = {{"colors", 1, "Ball"},
                 {"colors", 2, "Triangle"},
                 {"colors", 3, "Square"},
                 {"colors", 4, ""},
                 {"colors", 0, ""},
                 {"gimmicks", 1, "Block"},
                 {"gimmicks", 2, "MoveBlock"},
                 {"gimmicks", 3, "Seesaw"},
                 {"gimmicks", 4, "BeltConveyor"},
                 {"gimmicks", 5, "Cup"},
                 {"gimmicks", 6, "BeltConveyorHook"},
                 {"gimmicks", 7, ""},
                 {"gimmicks", -1, ""},
                 {"hints", 1, "HintLine"},
                 {"hints", 2, ""}};
    for (const Case& c : cases) {
        const ObjectVO r = Record(c.Id, glm::vec3(0.0f));
        const std::string list = c.List;
        const std::string name = list == "colors"     ? ObjectGenerator::GetColorGimmickPath(r)
                                 : list == "gimmicks" ? ObjectGenerator::GetGimmickPath(r)
                                                      : ObjectGenerator::GetHintPath(r);
        EXPECT_EQ(name, c.Name) << c.List << " " << c.Id;
    }
}

// CheckRecord answers with an empty string for a buildable record and otherwise with the reason.
// The parameter counts sit on both sides of each limit. A cup takes 18 values, or 27 and more:
// three walls with six values each, then three angles each. Counts from 19 to 26 would turn only
// some of the walls, so 19 and 26 are refused although they exceed 18.
TEST_F(ObjectGeneratorTest, RecordsThatCannotBeBuiltAreNamed) {
    struct Case {
        const char* List;
        int Id;
        int Params;
        const char* Tag;
        const char* Why;  // part of the reason; "" when buildable
    } cases[] = {
        {"colors", 1, 0, "Ball1", ""},
        {"colors", 9, 0, "Ball1", "unknown kind"},
        {"colors", 1, 0, "Ball7", "not defined"},
        {"colors", 2, 0, "", ""},
        {"gimmicks", 2, 3, "Wall", "reads 4"},
        {"gimmicks", 2, 4, "Wall", ""},
        {"gimmicks", 4, 4, "Wall", "reads 5"},
        {"gimmicks", 6, 2, "Wall", "reads 3"},
        {"gimmicks", 5, 17, "Wall", "reads 18"},
        {"gimmicks", 5, 18, "Wall", ""},
        {"gimmicks", 5, 19, "Wall", "Cup with 19"},
        {"gimmicks", 5, 26, "Wall", "Cup with 26"},
        {"gimmicks", 5, 27, "Wall", ""},
        {"gimmicks", 5, 30, "Wall", ""},
        {"hints", 1, 1, "", "reads 2"},
        {"hints", 1, 2, "", ""},
    };
    for (const Case& c : cases) {
        const ObjectVO r = Record(c.Id, glm::vec3(0.0f), std::vector<float>(c.Params, 1.0f), c.Tag);
        const std::string why = ObjectGenerator::CheckRecord(c.List, r);
        // The buildable cases need a check of their own: searching for an empty text succeeds in
        // any string, so the search below would pass whatever the reason said.
        if (std::string(c.Why).empty())
            EXPECT_EQ(why, "") << c.List << " " << c.Id << " " << c.Params;
        else
            EXPECT_NE(why.find(c.Why), std::string::npos)
                << c.List << " " << c.Id << " " << c.Params << ": " << why;
    }
}

// One stage holds every kind, and children are looked up by index, in the order of the records in
// their list. Adding or moving a record in the document therefore shifts the indices used in the
// checks.
TEST_F(ObjectGeneratorTest, BuildsEveryKindAsConfigured) {
    const glm::vec3 beltPos(-0.9f, 0.8f, 0.0f), hookPos(0.5f, -1.0f, 0.0f);
    // Six values per wall, in the order top, left, right: position x, y, z, then scale x, y, z.
    // The top wall is at (0, -3.22, 0) with scale (2, 0.16, 1).
    std::vector<float> cup18 = {0,     -3.22f, 0, 2,     0.16f, 1, -0.92f, -2.6f, 0,
                                0.16f, 1.4f,   1, 0.92f, -2.6f, 0, 0.16f,  1.4f,  1};
    std::vector<float> cup27 = cup18;
    // Three angles per wall follow, of which only z is set: 5 for the top, 12 for the left and -12
    // for the right wall.
    for (float v : {0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 12.0f, 0.0f, 0.0f, -12.0f}) cup27.push_back(v);
    const std::string doc =
        Document({Record(1, {-2, 2, 0}, {}, "Ball1", {0, 0, 0}, {0.45f, 0.45f, 1}),
                  Record(2, {0, 2, 0}, {}, "Ball2", {0, 0, 30}, {0.5f, 0.5f, 1}),
                  Record(3, {2, 2, 0}, {}, "", {0, 0, 0}, {0.4f, 0.4f, 1}, Color(1, 0, 0, 1))},
                 {Record(1, {0, -4.6f, 0}, {}, "Wall", {0, 0, 10}, {6.2f, 0.4f, 1}),
                  Record(2, {1, 3, 0}, {0.5f, 1.5f, 0.0f, 0.25f}, "Wall", {0, 0, 0}, {1, 0.3f, 1}),
                  Record(3, {0, 0, 0}, {}, "Wall", {0, 0, 15}, {2.5f, 0.2f, 1}),
                  Record(4, beltPos, {3.6f, 0.36f, 1.2f, 0.1f, 0.8f}, "Wall", {0, 0, 20}),
                  Record(4, {0, -2, 0}, {2.0f, 0.36f, 0.0f, 0.0f, 1.0f}, "Wall"),
                  Record(5, {0, -2.6f, 0}, cup18, "Wall"), Record(5, {0, -2.6f, 0}, cup27, "Wall"),
                  Record(6, hookPos, {4.4f, 0.36f, 0.8f}, "Wall", {0, 0, 90})},
                 {Record(1, {0.1f, -1.3f, 0}, {6.3f, 0.1f}, "", {0, 0, -68}, {1, 1, 1})});
    // As after the stage select (which clears the designer's hint flag), on a stage not in hint mode.
    GM::I()->MakerData->IsHintMode = false;
    PlayDocument(doc, 1, 2);
    SceneObject* colors = ContainerAny("Colors");
    SceneObject* gimmicks = ContainerAny("Gimmicks");
    SceneObject* hints = ContainerAny("Hints");
    ASSERT_EQ(colors->ChildCount(), 3);
    ASSERT_EQ(gimmicks->ChildCount(), 8);
    ASSERT_EQ(hints->ChildCount(), 1);
    EXPECT_TRUE(GIMMICK::I().IsPlay());

    // Pieces: position, rotation at creation, scale, tag; an untagged piece keeps its record colour.
    SceneObject* ball = colors->GetChild(0);
    ExpectNear(ball->GetTransform().Position(), {-2, 2, 0}, "ball position");
    ExpectNear(ball->GetTransform().LocalScale(), {0.45f, 0.45f, 1}, "ball scale");
    EXPECT_EQ(ball->Tag(), "Ball1");
    EXPECT_NEAR(AngleZ(colors->GetChild(1)), 30.0f, 1e-3f);
    EXPECT_EQ(colors->GetChild(2)->GetComponent<SpriteRenderer>()->GetColor(), Color(1, 0, 0, 1));

    // Block: colour, rotation, scale.
    SceneObject* block = gimmicks->GetChild(0);
    EXPECT_NEAR(AngleZ(block), 10.0f, 1e-3f);
    ExpectNear(block->GetTransform().LocalScale(), {6.2f, 0.4f, 1}, "block scale");
    EXPECT_EQ(block->GetComponent<SpriteRenderer>()->GetColor(), Color(0.2f, 0.4f, 0.6f, 1.0f));

    // Moving block: the swing parameters.
    auto* move = gimmicks->GetChild(1)->GetComponent<ThereAndBackObject>();
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->Speed, 0.5f);
    EXPECT_FLOAT_EQ(move->DegreeOfVibrationX, 1.5f);
    EXPECT_FLOAT_EQ(move->DegreeOfVibrationY, 0.0f);
    EXPECT_FLOAT_EQ(move->InitPhase, 0.25f);

    // Seesaw: rotation and scale go to the bar only (checked on a fresh one: the built bar tilts at once).
    auto* generator = SceneObject::Find("Stage")->GetComponent<ObjectGenerator>();
    // Created without a step in between, so physics has not moved the bar yet. It joins the
    // Gimmicks container as a ninth child, behind those built from the document, so the indices
    // used further down still hold.
    SceneObject* seesaw =
        generator->CreateGimmick(Record(3, {0, 1, 0}, {}, "Wall", {0, 0, 15}, {2.5f, 0.2f, 1}));
    ASSERT_NE(seesaw, nullptr);
    EXPECT_EQ(seesaw->Parent(), gimmicks);
    SceneObject* bar = seesaw->FindChild("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(AngleZ(bar), 15.0f, 1e-3f);
    EXPECT_EQ(bar->GetComponent<SpriteRenderer>()->GetColor(), Color(0.2f, 0.4f, 0.6f, 1.0f));
    ExpectNear(bar->GetTransform().LocalScale(), {2.5f, 0.2f, 1}, "bar scale");
    // The root must stay level; if it took the record's 15 degrees as well, the bar would stand at
    // 30.
    EXPECT_NEAR(AngleZ(seesaw), 0.0f, 1e-3f);

    // Belt: size, surface, gears at the inset ends turning against the belt, arrow as it is.
    SceneObject* belt = gimmicks->GetChild(3);
    // A belt is sized through its drawing and collider, both from the first two parameters, and
    // not through its scale. The next three are speed, variation and force scale, in that order.
    EXPECT_EQ(belt->GetComponent<SpriteRenderer>()->Size, glm::vec2(3.6f, 0.36f));
    EXPECT_EQ(belt->GetComponent<physics::CapsuleCollider2D>()->Size(), glm::vec2(3.6f, 0.36f));
    auto* surface = belt->GetComponent<physics::ConveyorSurface2D>();
    EXPECT_FLOAT_EQ(surface->Speed(), 1.2f);
    EXPECT_FLOAT_EQ(surface->SpeedVariation(), 0.1f);
    EXPECT_FLOAT_EQ(surface->ForceScale(), 0.8f);
    // Half the length less the inset: 1.8 - 0.24 = 1.56 along the belt's own direction. At 20
    // degrees that puts the right gear at about (0.566, 1.334) and the left one at about (-2.366,
    // 0.266).
    const float d = 3.6f * 0.5f - 0.24f;
    const glm::vec3 dir(std::cos(glm::radians(20.0f)), std::sin(glm::radians(20.0f)), 0.0f);
    ExpectNear(belt->FindChild("GearRight")->GetTransform().Position(), beltPos + dir * d, "right gear");
    ExpectNear(belt->FindChild("GearLeft")->GetTransform().Position(), beltPos - dir * d, "left gear");
    EXPECT_FLOAT_EQ(belt->FindChild("GearLeft")->GetComponent<GearObject>()->Speed, -1.2f);
    EXPECT_FLOAT_EQ(belt->FindChild("GearRight")->GetComponent<GearObject>()->Speed, -1.2f);
    // The angle is the arrow's own, relative to the belt, so the belt's 20 degrees do not appear
    // in it.
    EXPECT_NEAR(AngleZ(belt->FindChild("Arrow")), 0.0f, 1e-3f);
    // A belt standing still shows its arrow turned round.
    EXPECT_NEAR(std::abs(AngleZ(gimmicks->GetChild(4)->FindChild("Arrow"))), 180.0f, 1e-3f);

    // Cups: walls placed and scaled in world space; only the 27-value cup turns them.
    for (int c = 0; c < 2; ++c) {
        // Index 5 is the cup with 18 values and index 6 the one with 27; both use the same wall
        // positions and scales.
        SceneObject* cup = gimmicks->GetChild(5 + c);
        const char* walls[] = {"WallTop", "WallLeft", "WallRight"};
        for (int w = 0; w < 3; ++w) {
            SceneObject* wall = cup->FindChild(walls[w]);
            ASSERT_NE(wall, nullptr) << walls[w];
            // The cup itself stands at y = -2.6, so this tells world from local placement: taken
            // as local, the top wall's -3.22 would end up at -5.82.
            ExpectNear(wall->GetTransform().Position(), {cup18[w * 6], cup18[w * 6 + 1], cup18[w * 6 + 2]},
                       walls[w]);
            ExpectNear(wall->GetTransform().LocalScale(),
                       {cup18[w * 6 + 3], cup18[w * 6 + 4], cup18[w * 6 + 5]}, walls[w]);
            // The angles start at index 18, three per wall, with z last. For the left wall, w = 1,
            // that is 18 + 3 + 2 = 23, which holds 12.
            const float expected = c == 0 ? 0.0f : cup27[18 + w * 3 + 2];
            EXPECT_NEAR(AngleZ(wall), expected, 1e-3f) << walls[w] << " of cup " << c;
        }
    }

    // Hook conveyor: gears turn with the hooks; the hooks run between the inset ends, 180 degrees apart.
    SceneObject* hookBelt = gimmicks->GetChild(7);
    EXPECT_FLOAT_EQ(hookBelt->FindChild("GearLeft")->GetComponent<GearObject>()->Speed, 0.8f);
    // Half of 4.4 less an inset of 0.2 is 2.0. The record is turned by 90 degrees, so the run is
    // vertical: hook 1 goes from (0.5, -3) to (0.5, 1), and hook 2 starts where hook 1 returns.
    const float h = 4.4f * 0.5f - 0.2f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    auto* hook1 = hookBelt->FindChild("Hook1")->GetComponent<HookObject>();
    auto* hook2 = hookBelt->FindChild("Hook2")->GetComponent<HookObject>();
    ExpectNear(hook1->StartPoint, hookPos - up * h, "hook 1 start");
    ExpectNear(hook1->ReturnPoint, hookPos + up * h, "hook 1 return");
    ExpectNear(hook2->StartPoint, hookPos + up * h, "hook 2 start");
    ExpectNear(hook2->ReturnPoint, hookPos - up * h, "hook 2 return");
    EXPECT_NEAR(hook1->CurrentRotate, 0.0f, 1e-3f);
    EXPECT_NEAR(hook2->CurrentRotate, 180.0f, 1e-3f);

    // Hint: rotation at creation and drawing size (length, thickness).
    SceneObject* hint = hints->GetChild(0);
    // Length and thickness come from the hint's two parameters and are set as the drawing size;
    // the record's scale is 1 and plays no part in them.
    EXPECT_EQ(hint->GetComponent<SpriteRenderer>()->Size, glm::vec2(6.3f, 0.1f));
    EXPECT_NEAR(AngleZ(hint), -68.0f, 1e-3f);
    EXPECT_FALSE(hints->ActiveSelf());  // hidden until hint mode
}

// One good record stands next to bad ones in the colour and gimmick lists, so a builder that gave
// up at the first bad entry, or dropped the whole list, would fail the counts.
TEST_F(ObjectGeneratorTest, EntriesThatCannotBeBuiltAreSkippedAndTheRestIsBuilt) {
    Json unreadable = JsonToObjectUtil::ObjectVOToJson(Record(1, {0, 0, 0}));
    unreadable["id"] = 1;  // a JSON number: the reader rejects the entry
    const std::string doc = Document(
        {Record(1, {0, 1, 0}, {}, "Ball1", {}, {0.45f, 0.45f, 1}), Record(7, {0, 2, 0}, {}, "Ball1"),
         Record(1, {0, 3, 0}, {}, "Ball9", {}, {0.45f, 0.45f, 1})},
        {Record(1, {0, -4.6f, 0}, {}, "Wall", {}, {6, 0.4f, 1}), Record(4, {0, 0, 0}, {1, 2}, "Wall"),
         Record(5, {0, 0, 0}, std::vector<float>(20, 0.5f), "Wall")},
        {Record(1, {0, 0, 0}, {3.0f}, "")}, {unreadable});
    PlayDocument(doc);
    EXPECT_EQ(ContainerAny("Colors")->ChildCount(), 1);
    EXPECT_EQ(ContainerAny("Gimmicks")->ChildCount(), 1);
    EXPECT_EQ(ContainerAny("Hints")->ChildCount(), 0);
    auto* model = SceneObject::Find("Stage")->GetComponent<GimmickModel>();
    // Two colours (unknown kind 7, undefined tag Ball9), three gimmicks (a belt with 2 values, a
    // cup with 20, the unreadable entry) and one hint with a single value make six.
    EXPECT_EQ(model->SkippedEntries(), 6);
    // The one piece that was built keeps the stage in play; with no piece at all it would have
    // cleared at once.
    EXPECT_TRUE(GIMMICK::I().IsPlay());
}

// The palette: group k on stage s takes colour ((s + k - 2) mod 4) + 1 of its level's record.
TEST_F(ObjectGeneratorTest, PiecesTakeThePaletteColourOfTheirGroup) {
    // Has to agree with the level 1 colours in the starter content, which the board reads;
    // changing the palette there means changing it here.
    const std::string level1[] = {"#FF6B6B", "#4ECDC4", "#FFD93D", "#6C5CE7"};
    struct Case {
        int Level, Stage;
        // Worked through for stage 31, group 1: (31 + 1 - 2) mod 4 = 2, plus 1 gives entry 3.
        // Stage 5 comes round to the same order as stage 1. Level 9 has no palette, so its groups
        // turn out white.
        int Expected[4];  // palette entry (1..4) of Ball1..Ball4, 0: white
    } cases[] = {{1, 1, {1, 2, 3, 4}},
                 {1, 2, {2, 3, 4, 1}},
                 {1, 5, {1, 2, 3, 4}},
                 {1, 31, {3, 4, 1, 2}},
                 {9, 3, {0, 0, 0, 0}}};
    std::vector<ObjectVO> pieces;
    for (int k = 1; k <= 4; ++k)
        pieces.push_back(Record(1, {-2.0f + k, 0, 0}, {}, "Ball" + std::to_string(k), {}, {0.4f, 0.4f, 1}));
    // A piece outside the groups, last in the list: it must keep its green on every stage, even
    // where the groups fall back to white.
    pieces.push_back(Record(1, {0, 2, 0}, {}, "Wall", {}, {0.4f, 0.4f, 1}, Color(0, 1, 0, 1)));
    for (const Case& c : cases) {
        PlayDocument(Document(pieces, {}, {}), c.Level, c.Stage);
        // Looked up anew for each case, because every PlayDocument loads the scene again and
        // builds new containers.
        SceneObject* colors = ContainerAny("Colors");
        ASSERT_EQ(colors->ChildCount(), 5);
        for (int k = 0; k < 4; ++k) {
            // Entry numbers count from 1 and the array from 0. The zero that stands for white has
            // to be caught first, or it would index before the array.
            const Color expected =
                c.Expected[k] == 0 ? Color::White() : TQUtil::GetColorFromCode(level1[c.Expected[k] - 1]);
            EXPECT_EQ(colors->GetChild(k)->GetComponent<SpriteRenderer>()->GetColor(), expected)
                << "level " << c.Level << " stage " << c.Stage << " group " << k + 1;
        }
        EXPECT_EQ(colors->GetChild(4)->GetComponent<SpriteRenderer>()->GetColor(), Color(0, 1, 0, 1));
    }
}

}  // namespace
}  // namespace lf::testing::board
