// The stage editor's model: opening documents, edit operations, undo and redo, saving through the game's
// writer and refusing documents the game would reject.
#include "editor/EditorModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/stage/JsonToObjectUtil.h"

namespace {

namespace fs = std::filesystem;
using editor::EditorModel;
using editor::ListKind;

// The stages come straight from the source tree, so tests may open them there but must save into
// the fixture's Dir.
fs::path StagesDir() {
    return fs::path(LINEFUSE_SOURCE_DIR) / "content" / "stages";
}

// Binary mode keeps line ends as they are, so texts can be compared byte for byte. A file that
// cannot be opened gives an empty string and no error.
std::string ReadAll(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// Each object as the game writes it, plus its list: equal texts mean equal records bit for bit.
std::vector<std::string> Written(const EditorModel& M) {
    std::vector<std::string> Out;
    for (const editor::EditorObject& O : M.Objects())
        Out.push_back(std::string(editor::ListKey(O.List)) + JsonToObjectUtil::ObjectVOToJson(O.Vo).dump());
    return Out;
}

// memcmp compares the bits, so 0.0 and -0.0 count as different in position, rotation and scale.
// Parameter uses ==, where those two are equal. Id, tag and colour are not compared here.
bool SameFloats(const ObjectVO& A, const ObjectVO& B) {
    return std::memcmp(&A.Position, &B.Position, sizeof A.Position) == 0 &&
           std::memcmp(&A.Rotation, &B.Rotation, sizeof A.Rotation) == 0 &&
           std::memcmp(&A.Scale, &B.Scale, sizeof A.Scale) == 0 && A.Parameter == B.Parameter;
}

class EditorModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests running at the same time do not
        // share a folder. Anything left from an earlier run under the same name is removed before
        // the folder is made.
        Dir = fs::temp_directory_path() /
              ("linefuse-editor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Loads a document that is expected to be readable and replaces the one in M. A failure is
    // recorded but does not end the test.
    std::string Load(const std::string& Text) {
        std::string Error;
        EXPECT_TRUE(M.LoadText(Text, Error)) << Error;
        return Error;
    }

    fs::path Dir;
    EditorModel M;
};

// Each stage is opened, saved as a copy in the temporary folder and opened again in a second
// model, then compared object by object in order.
TEST_F(EditorModelTest, EveryContentStageOpensSoundAndSurvivesSaveAndReopen) {
    int Stages = 0, Pieces = 0;
    for (const fs::directory_entry& E : fs::directory_iterator(StagesDir())) {
        if (E.path().extension() != ".json") continue;
        ++Stages;
        std::string Error;
        ASSERT_TRUE(M.Open(E.path().string(), Error)) << Error;
        // The comparison adds 1 for a stage with objects and 0 for an empty one, so this counts
        // stages, not objects.
        Pieces += M.Count() > 0;  // documents still being designed are empty
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(M.Problems().empty()) << E.path() << ": " << M.Problems().front();
        const std::vector<editor::EditorObject> Before = M.Objects();
        const fs::path Copy = Dir / E.path().filename();
        ASSERT_TRUE(M.Save(Copy.string(), Error)) << Error;
        // A fresh model makes sure the comparison sees what is in the file and not something M
        // still holds in memory.
        EditorModel Again;
        ASSERT_TRUE(Again.Open(Copy.string(), Error)) << Error;
        ASSERT_EQ(Again.Count(), Before.size());
        for (std::size_t I = 0; I < Before.size(); ++I) {
            EXPECT_EQ(Again.Object(I).List, Before[I].List);
            EXPECT_EQ(Again.Object(I).Vo.Id, Before[I].Vo.Id);
            EXPECT_EQ(Again.Object(I).Vo.Tag, Before[I].Vo.Tag);
            EXPECT_TRUE(SameFloats(Again.Object(I).Vo, Before[I].Vo)) << E.path() << " object " << I;
        }
        // The game's own reader sees the saved file as the editor does.
        const lf::Json Doc = JsonToObjectUtil::ParseDocument(ReadAll(Copy));
        // Counting over the three lists and comparing with the number of objects shows that saving
        // dropped nothing and added nothing.
        std::size_t Entries = 0;
        for (const char* Key : {"colors", "gimmicks", "hints"})
            for (const auto& Entry : JsonToObjectUtil::GetJsonObjects(Doc, Key)) {
                EXPECT_TRUE(JsonToObjectUtil::JsonToObjectVO(Entry).has_value());
                ++Entries;
            }
        EXPECT_EQ(Entries, Before.size());
    }
    // These lower bounds keep the test from passing when the folder is empty or the loop skips its
    // files.
    EXPECT_GE(Stages, 2);
    EXPECT_GE(Pieces, 2);
}

// Two pieces are loaded first so that a refused document can be told from an accepted one: after
// each refusal the count must still be 2.
TEST_F(EditorModelTest, OpeningRefusesWhatTheReaderCannotReadAndKeepsTheOpenDocument) {
    Load(
        R"({"colors":[)"
        R"({"id":"1","inspector":{"position":{"x":"1"},"rotation":{},"scale":{"x":"0.5","y":"0.5"},"tag":"Ball1"}},)"
        R"({"id":"1","inspector":{"position":{"x":"2"},"rotation":{},"scale":{"x":"0.5","y":"0.5"},"tag":"Ball1"}}]})");
    ASSERT_EQ(M.Count(), 2u);
    struct Case {
        const char* Text;
        const char* Says;
    };
    // The cases go from the whole text down to single values: no JSON, an array at the top, a list
    // that is an object, parameters given as an array, an id that is not a whole number, and a
    // position given as a number where the format wants a string. Entries are counted from 1 in
    // the messages.
    const Case Cases[] = {
        {"not json", "not a stage document"},
        {"[1,2]", "not a stage document"},
        {R"({"gimmicks": {"id": "1"}})", "must be an array"},
        {R"({"gimmicks":[{"id":"1","inspector":{"position":{},"rotation":{},"scale":{}},"parameter":["1"]}]})",
         "entry 1 of \"gimmicks\" is unreadable"},
        {R"({"hints":[{"id":"2.0","inspector":{"position":{},"rotation":{},"scale":{}}}]})",
         "entry 1 of \"hints\" is unreadable"},
        {R"({"colors":[{"id":"1","inspector":{"position":{"x":1},"rotation":{},"scale":{}}}]})",
         "entry 1 of \"colors\" is unreadable"},
    };
    for (const Case& C : Cases) {
        std::string Error;
        EXPECT_FALSE(M.LoadText(C.Text, Error)) << C.Text;
        EXPECT_NE(Error.find(C.Says), std::string::npos) << C.Text << " -> " << Error;
        EXPECT_EQ(M.Count(), 2u) << C.Text;
    }
    std::string Error;
    EXPECT_FALSE(M.Open((Dir / "missing.json").string(), Error));
    EXPECT_NE(Error.find("cannot read"), std::string::npos) << Error;
    // The stored empty stage "0" is the empty document.
    Load("0");
    EXPECT_EQ(M.Count(), 0u);
}

TEST_F(EditorModelTest, EveryKindIsPlacedWithWorkingDefaultsAndLabelledParameters) {
    M.New();
    ASSERT_EQ(editor::Kinds().size(), 10u);
    for (std::size_t K = 0; K < editor::Kinds().size(); ++K) {
        const editor::KindInfo& Info = editor::Kinds()[K];
        // The point lies off the grid on purpose: 0.33 must become 0.3 and -1.26 must become -1.3.
        const int I = M.Add(K, {0.33f, -1.26f});
        ASSERT_GE(I, 0);
        EXPECT_EQ(M.Selected(), I);
        const editor::EditorObject& O = M.Object(static_cast<std::size_t>(I));
        EXPECT_EQ(O.List, Info.List);
        EXPECT_EQ(O.Vo.Id, Info.Id);
        EXPECT_FLOAT_EQ(O.Vo.Position.x, 0.3f) << Info.Name;  // snapped to the 0.1 grid
        EXPECT_FLOAT_EQ(O.Vo.Position.y, -1.3f) << Info.Name;
        EXPECT_EQ(O.Vo.Parameter.size(), Info.ParameterLabels.size()) << Info.Name;
        const std::vector<editor::Field> F = M.Fields(static_cast<std::size_t>(I));
        // Seven fixed fields come first, so parameter P is field 7 + P. The other tests that
        // address fields by number use the same offset.
        ASSERT_EQ(F.size(), 7 + O.Vo.Parameter.size()) << Info.Name;
        for (std::size_t P = 0; P < O.Vo.Parameter.size(); ++P)
            EXPECT_EQ(F[7 + P].Label, Info.ParameterLabels[P]);
        // An odd group of pieces is reported as a problem, so each kind of piece is added twice to
        // keep the check after the loop free of them.
        if (Info.List == ListKind::Colors) M.Add(K, {1.0f, 1.0f});  // pieces come in pairs
    }
    EXPECT_TRUE(M.Problems().empty()) << M.Problems().front();
    // There are ten kinds, so index 10 is the first one past the end and -1 says that nothing was
    // added.
    EXPECT_EQ(M.Add(10, {0, 0}), -1);

    // The cup's walls sit around the cup, and its wall rotations come and go as a set of nine.
    const int Cup = M.Add(7, {1.0f, 2.0f});
    // The parameters hold six values for each of three walls, 18 in all, so the walls start at 0,
    // 6 and 12. Index 6 is the left wall's x, 0.72 left of the cup, and 13 is the right wall's y.
    const std::vector<float>& P = M.Object(static_cast<std::size_t>(Cup)).Vo.Parameter;
    EXPECT_FLOAT_EQ(P[0], 1.0f);
    EXPECT_FLOAT_EQ(P[6], 1.0f - 0.72f);
    EXPECT_FLOAT_EQ(P[13], 2.0f);
    // Three rotation values for each of the three walls are added to the 18, which gives 27 and
    // makes 26 the last index.
    ASSERT_TRUE(M.SetCupWallRotations(static_cast<std::size_t>(Cup), true));
    EXPECT_EQ(M.Object(static_cast<std::size_t>(Cup)).Vo.Parameter.size(), 27u);
    EXPECT_EQ(M.Fields(static_cast<std::size_t>(Cup))[7 + 26].Label, "Right wall rotation Z");
    EXPECT_FALSE(M.SetCupWallRotations(0, true));  // not a cup
}

TEST_F(EditorModelTest, MovingTurningScalingFollowTheGridAndTheCupsWalls) {
    M.New();
    const auto Cup = static_cast<std::size_t>(M.Add(7, {0, 0}));
    // The walls must follow the snapped position, not the requested one: 1.04 becomes 1.0, and the
    // top wall's x is then 1.0 as well. Its y is -1.0 - 0.52 = -1.52.
    ASSERT_TRUE(M.MoveTo(Cup, {1.04f, -0.96f}));
    const ObjectVO& V = M.Object(Cup).Vo;
    EXPECT_FLOAT_EQ(V.Position.x, 1.0f);
    EXPECT_FLOAT_EQ(V.Position.y, -1.0f);
    EXPECT_FLOAT_EQ(V.Parameter[0], 1.0f);           // top wall x moved with the cup
    EXPECT_FLOAT_EQ(V.Parameter[1], -1.52f);         // top wall y
    EXPECT_FLOAT_EQ(V.Parameter[12], 1.0f + 0.72f);  // right wall x
    EXPECT_FLOAT_EQ(V.Parameter[3], 1.6f);           // wall scales untouched

    const auto Block = static_cast<std::size_t>(M.Add(3, {0, 0}));
    // 37 lies between 30 and 45 and is nearer to 30.
    ASSERT_TRUE(M.RotateTo(Block, 37.0f));
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Rotation.z, 30.0f);  // 15° steps with the grid
    // A full turn is taken off as well: 530 - 360 = 170, and the nearest step is 165.
    ASSERT_TRUE(M.RotateTo(Block, 530.0f));
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Rotation.z, 165.0f);
    M.SetGrid(false);
    // With the grid off the angle is kept as given, and a negative one is not turned into its
    // positive equal.
    ASSERT_TRUE(M.RotateTo(Block, -37.5f));
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Rotation.z, -37.5f);
    ASSERT_TRUE(M.MoveTo(Block, {0.123f, 0.456f}));
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Position.x, 0.123f);

    // The scale is multiplied, not set: the block starts at 1.8 by 0.4, so a factor of 0.5 gives
    // 0.9 by 0.2.
    ASSERT_TRUE(M.ScaleBy(Block, 0.5f));
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Scale.x, 0.9f);
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Scale.y, 0.2f);
    ASSERT_TRUE(M.ScaleBy(Block, 1e-6f));
    EXPECT_FLOAT_EQ(M.Object(Block).Vo.Scale.x, 0.01f);  // never collapses to nothing
    EXPECT_FALSE(M.ScaleBy(Block, -2.0f));
    EXPECT_FALSE(M.MoveTo(99, {0, 0}));

    // Picking: the block at the point, the cup around its walls, nothing far away.
    EXPECT_EQ(M.HitTest({0.123f, 0.456f}), static_cast<int>(Block));
    EXPECT_EQ(M.HitTest({1.0f, -1.5f}), static_cast<int>(Cup));
    EXPECT_EQ(M.HitTest({4.0f, 4.0f}), -1);
}

// The cases share one model and run in order. An accepted text is checked by reading the field
// back, which also shows how the editor rewrites it: 1.25 reads back as 1.3 with the grid on, and
// #ff7f00 as FF7F00.
TEST_F(EditorModelTest, FieldsTakeTextsAndRefuseBadOnesWithTheReason) {
    M.New();
    const auto Ball = static_cast<std::size_t>(M.Add(0, {0, 0}));
    const auto Belt = static_cast<std::size_t>(M.Add(6, {0, 0}));
    struct Case {
        std::size_t Object;
        std::size_t Field;
        const char* Text;
        bool Ok;
        const char* Says;  // part of the error, or of the new field value
    };
    const Case Cases[] = {
        {Ball, 0, "1.25", true, "1.3"},  // snapped
        {Ball, 1, "abc", false, "not a number"},
        {Ball, 1, "1,5", false, "decimal point"},
        {Ball, 2, "-45", true, "-45"},
        {Ball, 3, "0", false, "greater than 0"},
        {Ball, 4, "0.6", true, "0.6"},
        {Ball, 5, "#ff7f00", true, "FF7F00"},
        {Ball, 5, "nope", false, "not a colour code"},
        {Ball, 6, "Ball3", true, "Ball3"},
        {Ball, 6, "Wall", false, "Ball1, Ball2, Ball3 or Ball4"},
        {Belt, 6, "Player", false, "\"Wall\", \"Untagged\" or empty"},
        {Belt, 7 + 2, "-2.5", true, "-2.5"},  // belt speed
        {Belt, 7 + 4, "inf", false, "not a number"},
        {Belt, 40, "1", false, "no such field"},
    };
    for (const Case& C : Cases) {
        std::string Error;
        const bool Ok = M.SetField(C.Object, C.Field, C.Text, Error);
        EXPECT_EQ(Ok, C.Ok) << C.Field << " " << C.Text << " " << Error;
        // Says has two uses: the exact new value of the field for an accepted text, and a part of
        // the error message for a refused one.
        if (C.Ok)
            EXPECT_EQ(M.Fields(C.Object)[C.Field].Value, C.Says) << C.Text;
        else
            EXPECT_NE(Error.find(C.Says), std::string::npos) << C.Text << " -> " << Error;
    }
    EXPECT_EQ(M.Fields(Belt)[7 + 2].Label, "Belt speed (+ right)");
    EXPECT_FLOAT_EQ(M.Object(Belt).Vo.Parameter[2], -2.5f);
}

// Written(M) is taken as a snapshot at both ends, so undoing everything must give the first text
// again and redoing everything the last one.
TEST_F(EditorModelTest, UndoAndRedoWalkWholeChangesAndADragIsOneStep) {
    Load(ReadAll(StagesDir() / "0002.json"));
    const std::vector<std::string> Start = Written(M);
    EXPECT_FALSE(M.CanUndo());
    EXPECT_FALSE(M.Dirty());

    const auto Block = static_cast<std::size_t>(M.Add(3, {1, 1}));
    // The ten moves up to EndGesture count as one change, so a single undo puts the block back
    // where the drag began.
    M.BeginGesture();
    for (int Step = 1; Step <= 10; ++Step) M.MoveTo(Block, {1.0f + 0.1f * Step, 1.0f});
    M.EndGesture();
    M.SetTag(0, "Ball4");
    M.SetTag(1, "Ball4");
    M.Remove(2);
    M.BeginGesture();  // a click without a drag adds no step
    M.EndGesture();
    const std::vector<std::string> End = Written(M);
    EXPECT_TRUE(M.Dirty());

    int Steps = 0;
    while (M.Undo()) ++Steps;
    // The five steps are the added block, the drag, the two tag changes and the removal. The same
    // counter then runs back to 0 while redoing, which shows that there are as many redo steps as
    // undo steps.
    EXPECT_EQ(Steps, 5);
    EXPECT_EQ(Written(M), Start);
    while (M.Redo()) --Steps;
    EXPECT_EQ(Steps, 0);
    EXPECT_EQ(Written(M), End);

    // A new change after an undo drops the redo branch.
    ASSERT_TRUE(M.Undo());
    // The undo before this line took back the removal, and scaling is a new change, so that
    // removal can no longer be redone.
    M.ScaleBy(0, 2.0f);
    EXPECT_FALSE(M.CanRedo());
    // The first undo takes back the scaling, the second the tag change of object 1, so the
    // document now stands two changes before End.
    ASSERT_TRUE(M.Undo());
    ASSERT_TRUE(M.Undo());
    const std::vector<std::string> TwoBack = Written(M);
    EXPECT_NE(TwoBack, End);
    // Undo brings the selection back with the objects.
    M.Select(0);
    M.Remove(0);
    // Removing the selected object leaves no selection, which is shown as -1.
    EXPECT_EQ(M.Selected(), -1);
    M.Undo();
    EXPECT_EQ(M.Selected(), 0);
    EXPECT_EQ(Written(M), TwoBack);
}

TEST_F(EditorModelTest, SaveRefusesDocumentsTheGameRejectsAndWritesNothing) {
    const fs::path File = Dir / "stage.json";
    { std::ofstream(File) << "old"; }
    // A sound pair of Ball1 pieces. Cases built on it have a complete group, so they are refused
    // for what they add and not for lacking a pair.
    const std::string Pair =
        R"({"id":"1","inspector":{"position":{},"rotation":{},"scale":{"x":"0.5","y":"0.5"},"tag":"Ball1"}},)"
        R"({"id":"1","inspector":{"position":{},"rotation":{},"scale":{"x":"0.5","y":"0.5"},"tag":"Ball1"}})";
    struct Case {
        std::string Text;
        const char* Says;
    };
    // All these documents can be loaded, since reading checks the form of the entries, while the
    // rules about groups, templates, parameter counts and tags are applied when saving.
    const Case Cases[] = {
        {R"({"colors":[)" + Pair +
             R"(,{"id":"2","inspector":{"position":{},"rotation":{},"scale":{},"tag":"Ball2"}}]})",
         "group Ball2 has 1 pieces"},
        {R"({"colors":[{"id":"4","inspector":{"position":{},"rotation":{},"scale":{},"tag":"Ball1"}},)"
         R"({"id":"1","inspector":{"position":{},"rotation":{},"scale":{},"tag":"Ball1"}}]})",
         "kind number 4 has no template"},
        {R"({"colors":[)" + Pair +
             R"(],"gimmicks":[{"id":"4","inspector":{"position":{},"rotation":{},"scale":{}},)"
             R"("parameter":{"0":"3","1":"0.3"}}]})",
         "needs 5 parameters, has 2"},
        {R"({"colors":[)" + Pair +
             R"(],"gimmicks":[{"id":"1","inspector":{"position":{},"rotation":{},"scale":{},)"
             R"("tag":"Player"}}]})",
         "tag \"Player\" is not one the game defines"},
        {R"({"colors":[{"id":"1","inspector":{"position":{},"rotation":{},"scale":{},"tag":"Wall"}}]})",
         "a piece's tag must be Ball1"},
    };
    for (const Case& C : Cases) {
        Load(C.Text);
        std::string Error;
        EXPECT_FALSE(M.Save(File.string(), Error)) << C.Text;
        EXPECT_NE(Error.find(C.Says), std::string::npos) << C.Text << " -> " << Error;
        EXPECT_NE(Error.find("not saved"), std::string::npos);
        // The old content must still be there, so the checks have to run before the target file is
        // touched.
        EXPECT_EQ(ReadAll(File), "old");
    }
    // A Cup with 20 values, made in the editor by hand, is refused too.
    M.New();
    const auto Cup = static_cast<std::size_t>(M.Add(7, {0, 0}));
    // Setting index 19 makes the list grow to 20 values, which is neither of the two lengths a cup
    // may have. Turning the wall rotations on afterwards brings it to 27, and the same document
    // can then be saved.
    M.SetParameter(Cup, 19, 1.0f);
    std::string Error;
    EXPECT_FALSE(M.Save(File.string(), Error));
    EXPECT_NE(Error.find("18 parameters, or 27"), std::string::npos) << Error;
    M.SetCupWallRotations(Cup, true);
    EXPECT_TRUE(M.Save(File.string(), Error)) << Error;
    EXPECT_FALSE(M.Dirty());
    EditorModel Back;
    ASSERT_TRUE(Back.Open(File.string(), Error)) << Error;
    EXPECT_EQ(Written(Back), Written(M));
    EXPECT_EQ(Back.Object(0).Vo.Parameter.size(), 27u);
}

TEST_F(EditorModelTest, EditedStageSavesAndReopensAsEdited) {
    std::string Error;
    ASSERT_TRUE(M.Open((StagesDir() / "0005.json").string(), Error)) << Error;
    // Added while the grid is still on; both coordinates already lie on it. The grid is turned off
    // before the rotation because 12.5 would otherwise be snapped to a step of 15.
    const auto Hook = static_cast<std::size_t>(M.Add(8, {-0.5f, 2.5f}));
    M.SetGrid(false);
    M.RotateTo(Hook, 12.5f);
    M.SetParameter(Hook, 2, -0.75f);
    M.SetColor(0, "#10ab3c80");  // the alpha is not kept in a document
    // One copy leaves the group with an odd number of pieces, which Save refuses, so the copy is
    // duplicated once more before saving.
    const int Dup = M.Duplicate(0);
    ASSERT_GE(Dup, 0);
    M.Duplicate(static_cast<std::size_t>(Dup));  // an even count again
    const fs::path File = Dir / "edited.json";
    ASSERT_TRUE(M.Save(File.string(), Error)) << Error;
    EditorModel Back;
    ASSERT_TRUE(Back.Open(File.string(), Error)) << Error;
    EXPECT_EQ(Written(Back), Written(M));
    ASSERT_EQ(Back.Count(), M.Count());
    for (std::size_t I = 0; I < M.Count(); ++I)
        EXPECT_TRUE(SameFloats(Back.Object(I).Vo, M.Object(I).Vo)) << I;
    EXPECT_FLOAT_EQ(Back.Object(0).Vo.Color.a, 1.0f);
    // The green part of 10ab3c is AB, which is 171 of 255 or about 0.67. It must come back from
    // the file as exactly that fraction.
    EXPECT_FLOAT_EQ(Back.Object(0).Vo.Color.g, 0xAB / 255.0f);
    // Saving to the file it came from needs no name.
    ASSERT_TRUE(Back.Save("", Error)) << Error;
    // ToText gives the same bytes that Save writes, so the text can be compared with the file
    // directly.
    EXPECT_EQ(ReadAll(File), Back.ToText());
}

}  // namespace
