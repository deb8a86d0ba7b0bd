// What the publisher writes: the game's file layout, deterministic output, versions that follow the
// content hashes, and the bundled starter content.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/trigonometric.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "data/master/TQParseManager.h"
#include "data/master/TQTimeUtil.h"
#include "data/stage/JsonToObjectUtil.h"
#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"
#include "platform/io/Zip.h"
#include "publish/Publisher.h"
#include "tools/publish/PublishTestContent.h"

namespace {

namespace fs = std::filesystem;
using Json = lf::Json;

// Builds the text that a failed check prints, with the errors before the warnings and one problem
// to a line. A publication with neither gives an empty string.
std::string Errors(const publish::Publication& Pub) {
    std::string T;
    for (const auto& P : Pub.Errors) T += "error: " + P.Text() + "\n";
    for (const auto& P : Pub.Warnings) T += "warning: " + P.Text() + "\n";
    return T;
}

// The document inside a published file, read the way the game reads it.
Json ReadMasterFile(const fs::path& File) {
    // Three layers come off in turn: the archive's bytes are read from disk, the entry list must
    // show exactly one entry, and GetUnzipData gives the plain text that the parser takes. Parsing
    // succeeds only if the game's own code can undo what the publisher did.
    auto Bytes = lf::io::Files::ReadBytes(File);
    EXPECT_TRUE(Bytes) << File;
    auto Entries = lf::io::Zip::ListEntries(Bytes.Value());
    EXPECT_TRUE(Entries);
    EXPECT_EQ(Entries.Value().size(), 1u) << File;
    return Json::parse(TQParseManager::GetUnzipData(Bytes.Value()));
}

// Searches depth first and stops at the first null. Looping over an object visits its values, so a
// null is found at any depth in objects and arrays alike, while an empty container or a plain
// scalar gives false.
bool HoldsNull(const Json& J) {
    if (J.is_null()) return true;
    if (J.is_structured())
        for (const auto& V : J)
            if (HoldsNull(V)) return true;
    return false;
}

// Follows one publication from the content folder through the three output files. Reading problems
// end the test at once, because the later checks index into documents that would not exist.
TEST(PublisherOutput, FilesHaveTheGameLayoutAndReadBackThroughTheGameUnscrambler) {
    lf::io::test::TempFolder Dir;
    publish_test::WriteMinimalContent(Dir / "content");
    const publish::Publication Pub = publish::Read(Dir / "content");
    ASSERT_TRUE(Pub.IsOk()) << Errors(Pub);
    ASSERT_TRUE(publish::WriteOutput(Pub, Dir / "out"));

    // The entry is scrambled: the plain document does not appear in the archive's entry.
    auto Zip = lf::io::Files::ReadBytes(Dir / "out" / publish::kGameFile).Value();
    // ExtractEntry takes the bytes out of the archive but leaves the scrambling on, unlike
    // ReadMasterFile. Finding the root key "gameMaster" in these bytes would mean that the
    // document was stored as plain text.
    auto Entry = lf::io::Zip::ExtractEntry(Zip, 0).Value();
    EXPECT_EQ(std::string(Entry.begin(), Entry.end()).find("gameMaster"), std::string::npos);

    const Json Game = ReadMasterFile(Dir / "out" / publish::kGameFile);
    std::vector<std::string> Tables;
    // The names are collected in document order and compared as a vector, so a table that moves
    // fails just as a missing or an extra one does.
    for (const auto& [Name, Value] : Game["gameMaster"].items()) Tables.push_back(Name);
    EXPECT_EQ(Tables, (std::vector<std::string>{"level", "stage", "stage_color", "parameter", "word",
                                                "word_common", "push", "sdk_ids"}));
    // Row 0 maps each column name to itself and row 1 gives the column's SQL definition. Data
    // therefore starts at index 2, which is why the checks below use [2] for a table's first real
    // row.
    const Json& Stage = Game["gameMaster"]["stage"];
    ASSERT_EQ(Stage.size(), 4u);  // names, definitions, two rows
    EXPECT_EQ(Stage[0]["is_hint_mode"], "is_hint_mode");
    EXPECT_EQ(Stage[1]["id"], "INTEGER PRIMARY KEY NOT NULL");
    // The values must have real JSON types. A flag written as the string "true", or a level
    // written as "1", would fail here although it looks the same in a table.
    EXPECT_TRUE(Stage[2]["is_hint_mode"].is_boolean());
    EXPECT_TRUE(Stage[2]["level"].is_number_integer());
    EXPECT_EQ(Game["gameMaster"]["parameter"][2]["number"], 0.1);
    EXPECT_FALSE(HoldsNull(Game));

    const Json Version = ReadMasterFile(Dir / "out" / publish::kVersionFile);
    // The version file carries the version_info table and nothing else. Both versions are 1 here
    // because the minimal content has no manifest yet to count on from.
    ASSERT_EQ(Version["gameMaster"].size(), 1u);
    const Json& Row = Version["gameMaster"]["version_info"][2];
    EXPECT_EQ(Row["game_version"], 1);
    EXPECT_EQ(Row["stage_version"], 1);
    EXPECT_EQ(Version["gameMaster"]["version_info"][0].size(), 8u);

    const Json StageFile = ReadMasterFile(Dir / "out" / publish::kStageFile);
    // The stage document is JSON inside JSON: the row's "file" column is a string that holds the
    // whole document, so it has to be parsed a second time before its entries can be looked at.
    const Json& Doc = StageFile["gameMaster"]["stage_json"][2];
    EXPECT_EQ(Doc["id"], 1);
    // The document text is one the game's stage reader reads entry by entry.
    const Json Parsed = JsonToObjectUtil::ParseDocument(Doc["file"].get<std::string>());
    EXPECT_EQ(JsonToObjectUtil::GetJsonObjects(Parsed, "colors").size(), 2u);
    EXPECT_TRUE(JsonToObjectUtil::JsonToObjectVO(JsonToObjectUtil::GetJsonObjects(Parsed, "gimmicks")[1]));
}

// Two separate reads are compared first as text and then as finished archives. The second
// comparison also catches anything that varies in the packing itself, such as a time stored in the
// archive.
TEST(PublisherOutput, TheSameContentGivesTheSameBytesAndLeavesUnchangedFilesAlone) {
    lf::io::test::TempFolder Dir;
    publish_test::WriteMinimalContent(Dir / "content");
    const publish::Publication A = publish::Read(Dir / "content");
    const publish::Publication B = publish::Read(Dir / "content");
    ASSERT_TRUE(A.IsOk() && B.IsOk());
    EXPECT_EQ(A.GameText, B.GameText);
    EXPECT_EQ(A.VersionText, B.VersionText);
    ASSERT_TRUE(publish::WriteOutput(A, Dir / "one"));
    ASSERT_TRUE(publish::WriteOutput(B, Dir / "two"));
    for (const char* F : {publish::kVersionFile, publish::kGameFile, publish::kStageFile})
        EXPECT_EQ(lf::io::Files::ReadBytes(Dir / "one" / F).Value(),
                  lf::io::Files::ReadBytes(Dir / "two" / F).Value())
            << F;
    // Moving the file's time back by an hour makes a rewrite visible. Without that step, a file
    // written again within the clock's resolution could keep the same time and pass unnoticed.
    const auto Before = fs::last_write_time(Dir / "one" / publish::kGameFile);
    fs::last_write_time(Dir / "one" / publish::kGameFile, Before - std::chrono::hours(1));
    // B goes into the folder that A filled. Its bytes are the same, so the game file must keep the
    // time from an hour ago; a rewrite would set it to about now.
    ASSERT_TRUE(publish::WriteOutput(B, Dir / "one"));
    EXPECT_EQ(fs::last_write_time(Dir / "one" / publish::kGameFile), Before - std::chrono::hours(1));
}

// Versions are worked out against the manifest in the content folder, so the order of steps
// matters: record a baseline, change one source, read again, and record before the next change.
TEST(PublisherOutput, AVersionGoesUpByOneOnlyWhenItsFileChangesAndOnlyBumpRecordsIt) {
    lf::io::test::TempFolder Dir;
    const fs::path Content = Dir / "content";
    publish_test::WriteMinimalContent(Content);
    publish::Publication Pub = publish::Read(Content);
    ASSERT_TRUE(Pub.IsOk());
    EXPECT_EQ(Pub.Current.GameVersion, 1);
    EXPECT_EQ(Pub.Current.StageVersion, 1);
    EXPECT_FALSE(fs::exists(Content / "manifest.json"));  // reading never writes the content folder
    ASSERT_TRUE(publish::WriteManifest(Pub, Content));
    // Pub was computed before the manifest existed, so it has to be read again to be compared with
    // the recorded state. Recording alone must not raise a version: the game file stays at 1.
    Pub = publish::Read(Content);
    EXPECT_TRUE(Pub.ManifestIsCurrent());
    EXPECT_EQ(Pub.Current.GameVersion, 1);

    // A changed word: the game file goes to 2, the stage file stays.
    std::string Words = lf::io::Files::ReadText(Content / "tables/word.csv").Value();
    // The 6 counts bytes, not characters: each of the two Hangul syllables takes three bytes in
    // UTF-8. A smaller count would leave part of the old word behind.
    Words.replace(Words.find("공유"), 6, "공유하기");
    publish_test::WriteFile(Content / "tables/word.csv", Words);
    Pub = publish::Read(Content);
    ASSERT_TRUE(Pub.IsOk());
    EXPECT_EQ(Pub.Current.GameVersion, 2);
    EXPECT_EQ(Pub.Current.StageVersion, 1);
    EXPECT_FALSE(Pub.ManifestIsCurrent());
    // A second read of the same unrecorded change still gives 2, not 3, because the count starts
    // from the manifest's version and not from the last read.
    EXPECT_EQ(publish::Read(Content).Current.GameVersion, 2);  // stable until recorded
    ASSERT_TRUE(publish::WriteManifest(Pub, Content));

    // A changed stage document: only the stage file goes up.
    std::string Doc = lf::io::Files::ReadText(Content / "stages/0001.json").Value();
    // The searched text includes its quotes, which makes five characters and keeps the match from
    // starting inside a longer number such as "14.5".
    Doc.replace(Doc.find("\"4.5\""), 5, "\"4.6\"");
    publish_test::WriteFile(Content / "stages/0001.json", Doc);
    Pub = publish::Read(Content);
    // The game version was recorded as 2 in the step before, and its content has not changed
    // since, so it stays there while the stage version goes from 1 to 2.
    EXPECT_EQ(Pub.Current.GameVersion, 2);
    EXPECT_EQ(Pub.Current.StageVersion, 2);
    // The raised number must also reach the version document itself, even though this change has
    // not been recorded in the manifest.
    const Json Version = Json::parse(Pub.VersionText);
    EXPECT_EQ(Version["gameMaster"]["version_info"][2]["stage_version"], 2);
}

// ---- the bundled starter content -------------------------------------------------------------------

class StarterContent : public ::testing::Test {
  protected:
    // The starter content is read once for the whole suite, since the tests only look at it.
    // GoogleTest runs this before the suite's first test and TearDownTestSuite after its last, so
    // pub_ is valid only between the two.
    static void SetUpTestSuite() {
        pub_ = new publish::Publication(publish::Read(fs::path(LINEFUSE_SOURCE_DIR) / "content"));
    }
    static void TearDownTestSuite() {
        delete pub_;
        pub_ = nullptr;
    }
    // An unknown table name throws std::out_of_range from at() instead of giving an empty list, so
    // a loop over a misspelt table cannot pass by doing nothing. The reference lasts as long as
    // pub_.
    static const std::vector<publish::SourceRow>& Rows(const std::string& Table) {
        return pub_->Tables.at(Table).Rows;
    }
    static publish::Publication* pub_;
};
publish::Publication* StarterContent::pub_ = nullptr;

TEST_F(StarterContent, IsValidCompleteAndItsManifestIsCurrent) {
    // No warnings either: every key the game reads is present and every document is used.
    EXPECT_TRUE(pub_->Errors.empty() && pub_->Warnings.empty()) << Errors(*pub_);
    EXPECT_TRUE(pub_->ManifestIsCurrent())
        << "content/ changed since content/manifest.json: run linefuse-publish content --check --bump";
}

// Groups the stage ids by level, then walks each level's sorted ids against a running number.
TEST_F(StarterContent, LevelsOfTwentyStagesNumberedOnAcrossTheGame) {
    // Level L holds stages 20 (L - 1) + 1 ... 20 L, without a hole; levels 1-3 are complete, the newer
    // ones fill up from their first stage.
    std::map<int, std::vector<int>> ByLevel;
    for (const auto& R : Rows("stage"))
        ByLevel[R.Values["level"].get<int>()].push_back(R.Values["stage_id"].get<int>());
    std::set<int> Levels;
    for (const auto& R : Rows("level")) Levels.insert(R.Values["level"].get<int>());
    EXPECT_EQ(Levels, (std::set<int>{1, 2, 3, 4, 5}));
    // Indexing the map creates an empty list for a level that has no stages, so a missing level
    // shows up as size 0 instead of 20.
    for (int Level = 1; Level <= 3; ++Level) EXPECT_EQ(ByLevel[Level].size(), 20u) << "level " << Level;
    for (auto& [Level, Stages] : ByLevel) {
        EXPECT_TRUE(Levels.count(Level)) << "level " << Level;
        // Rows may stand in the table in any order; the count below works only on ascending ids.
        std::sort(Stages.begin(), Stages.end());
        EXPECT_LE(Stages.size(), 20u) << "level " << Level;
        // For level 3 the first id is 20 * 2 + 1 = 41. Ids 41, 42, 44 fail at 44, where 43 is
        // expected, and a repeated 41 fails where 42 is expected, so holes and duplicates are both
        // caught.
        int Next = 20 * (Level - 1) + 1;
        for (int S : Stages) EXPECT_EQ(S, Next++) << "level " << Level;
    }
    // The first stage opens with its hint shown; every stage and level is available now.
    int Hinted = 0;
    for (const auto& R : Rows("stage")) {
        Hinted += R.Values["is_hint_mode"].get<bool>();
        EXPECT_TRUE(TQTimeUtil::IsDurgingTerm(R.Values["start_date"].get<std::string>(),
                                              R.Values["end_date"].get<std::string>()))
            << "stage " << R.Values["stage_id"];
    }
    EXPECT_GE(Hinted, 1);
    for (const auto& R : Rows("level"))
        EXPECT_TRUE(TQTimeUtil::IsDurgingTerm(R.Values["start_date"].get<std::string>(),
                                              R.Values["end_date"].get<std::string>()));
}

TEST_F(StarterContent, EveryShapeAndGimmickInFiveStagesSomeWithThreeGroupsAndEveryStageHasHints) {
    // Each count is of documents, not of pieces. The sets in the loop reduce a document to its
    // distinct kinds, so ten pieces of one kind in one stage add just 1.
    std::map<int, int> StagesWithShape, StagesWithGimmick;
    int ManyGroups = 0;
    for (const auto& R : Rows("stage_json")) {
        const Json Doc = JsonToObjectUtil::ParseDocument(R.Values["file"].get<std::string>());
        std::set<int> Shapes, Gimmicks;
        std::set<std::string> Groups;
        for (const Json& E : JsonToObjectUtil::GetJsonObjects(Doc, "colors")) {
            const auto Vo = JsonToObjectUtil::JsonToObjectVO(E);
            ASSERT_TRUE(Vo);
            // Id is the kind of piece and Tag the group it belongs to; both go into sets because
            // many pieces share them.
            Shapes.insert(Vo->Id);
            Groups.insert(Vo->Tag);
            // On the board, at a piece's size.
            EXPECT_LE(std::abs(Vo->Position.x), 3.2f);
            EXPECT_LE(std::abs(Vo->Position.y), 5.68f);
            EXPECT_GE(Vo->Scale.x, 0.3f);
            EXPECT_LE(Vo->Scale.x, 0.6f);
        }
        for (const Json& E : JsonToObjectUtil::GetJsonObjects(Doc, "gimmicks"))
            Gimmicks.insert(JsonToObjectUtil::JsonToObjectVO(E)->Id);
        for (int S : Shapes) ++StagesWithShape[S];
        for (int G : Gimmicks) ++StagesWithGimmick[G];
        // The comparison adds 1 or 0, so a document with four groups counts once, like one with
        // three.
        ManyGroups += Groups.size() >= 3;
        EXPECT_FALSE(Groups.empty()) << "document " << R.Values["id"] << " has no pieces";
        EXPECT_GE(JsonToObjectUtil::GetJsonObjects(Doc, "hints").size(), 1u) << "document " << R.Values["id"];
    }
    // A kind that no document uses reads as 0 from the map and fails the minimum of five like any
    // rare one.
    for (int Shape : {1, 2, 3}) EXPECT_GE(StagesWithShape[Shape], 5) << "piece kind " << Shape;
    for (int Gimmick : {1, 2, 3, 4, 5, 6})
        EXPECT_GE(StagesWithGimmick[Gimmick], 5) << "gimmick kind " << Gimmick;
    EXPECT_GE(ManyGroups, 3) << "stages with three or four piece groups";
}

// A drawn line is a solid body, so no two hint lines of a stage may cross.
TEST_F(StarterContent, HintLinesOfAStageNeverCrossEachOther) {
    // A hint line reduced to its two end points, which is all the crossing test needs.
    struct Segment {
        glm::vec2 A, B;
    };
    // Cross product of O to A with O to B. It is positive when B lies to the left of the line from
    // O to A, negative to the right and zero on the line. With O (0,0), A (1,0) and B (0,1) it is
    // 1 * 1 - 0 * 0 = 1, so B is on the left.
    auto Side = [](glm::vec2 O, glm::vec2 A, glm::vec2 B) {
        return (A.x - O.x) * (B.y - O.y) - (A.y - O.y) * (B.x - O.x);
    };
    for (const auto& R : Rows("stage_json")) {
        const Json Doc = JsonToObjectUtil::ParseDocument(R.Values["file"].get<std::string>());
        std::vector<Segment> Lines;
        for (const Json& E : JsonToObjectUtil::GetJsonObjects(Doc, "hints")) {
            const auto Vo = JsonToObjectUtil::JsonToObjectVO(E);
            ASSERT_TRUE(Vo && Vo->Parameter.size() >= 2);
            const float Angle = glm::radians(Vo->Rotation.z);
            // The document gives a hint as a centre, a rotation in degrees and a length in
            // Parameter[0]. Half is the vector from the centre to one end: a length of 2 turned by
            // 90 degrees gives about (0, 1), so the ends lie one unit below and above the centre.
            const glm::vec2 Half = glm::vec2(std::cos(Angle), std::sin(Angle)) * (Vo->Parameter[0] * 0.5f);
            const glm::vec2 Centre(Vo->Position.x, Vo->Position.y);
            Lines.push_back({Centre - Half, Centre + Half});
        }
        // J starts after I, so each pair is compared once and no line is compared with itself.
        for (std::size_t I = 0; I < Lines.size(); ++I)
            for (std::size_t J = I + 1; J < Lines.size(); ++J) {
                const Segment& P = Lines[I];
                const Segment& Q = Lines[J];
                // Two segments cross when the ends of each lie on opposite sides of the other,
                // which makes both products negative. An end that exactly touches the other line
                // gives a product of zero and does not count.
                const bool Cross = Side(Q.A, Q.B, P.A) * Side(Q.A, Q.B, P.B) < 0 &&
                                   Side(P.A, P.B, Q.A) * Side(P.A, P.B, Q.B) < 0;
                // Two straight pieces of one drawn stroke meet at a corner; the rounded numbers of the
                // document may let them overlap there by a hair, which is no crossing.
                const float Joint = std::min({glm::distance(P.A, Q.A), glm::distance(P.A, Q.B),
                                              glm::distance(P.B, Q.A), glm::distance(P.B, Q.B)});
                // A crossing is forgiven only when some end of one line is within 0.02 of an end
                // of the other. Ends 0.01 apart are a corner; a crossing whose nearest ends are
                // 0.5 apart fails.
                EXPECT_FALSE(Cross && Joint > 0.02f)
                    << "document " << R.Values["id"] << ": hints " << I << " and " << J;
            }
    }
}

TEST_F(StarterContent, EveryLevelHasFourDistinctColours) {
    // One colour row per level; no colour is used twice, within a level or across levels.
    ASSERT_EQ(Rows("stage_color").size(), Rows("level").size());
    std::set<int> Levels;
    for (const auto& R : Rows("level")) Levels.insert(R.Values["level"].get<int>());
    // All gathers the colours of every row, while Colours below starts afresh for each row.
    // insert().second is false for a colour seen before, so All catches repeats across levels and
    // the size of Colours tells whether the repeat lies within one row.
    std::set<std::string> All;
    for (const auto& R : Rows("stage_color")) {
        EXPECT_TRUE(Levels.count(R.Values["level"].get<int>())) << "colour row " << R.Values["id"];
        std::set<std::string> Colours;
        for (const char* C : {"color1", "color2", "color3", "color4"}) {
            Colours.insert(R.Values[C].get<std::string>());
            EXPECT_TRUE(All.insert(R.Values[C].get<std::string>()).second)
                << "level " << R.Values["level"] << ": " << R.Values[C] << " is another level's colour";
        }
        EXPECT_EQ(Colours.size(), 4u);
    }
}

// The English text is the reference for placeholders, and the other languages are compared with
// it.
TEST_F(StarterContent, WordsAreWrittenInEveryLanguageWithTheirPlaceholders) {
    const char* Languages[] = {"text_ja", "text_en", "text_zh_hant", "text_zh_hans", "text_ko"};
    for (const auto& R : Rows("word")) {
        const std::string Key = R.Values["keyword"].get<std::string>();
        const std::string English = R.Values["text_en"].get<std::string>();
        for (const char* L : Languages) {
            const std::string T = R.Values[L].get<std::string>();
            EXPECT_FALSE(T.empty()) << Key << " " << L;
            // A marker must be in both texts or in neither. If English has {gem} and Korean lacks
            // it, true is compared with false and the check fails, as it does when a translation
            // has a marker that English lacks.
            for (const char* Marker : {"{gem}", "{level}", "{stage}"})
                EXPECT_EQ(English.find(Marker) != std::string::npos, T.find(Marker) != std::string::npos)
                    << Key << " " << L << " " << Marker;
            // Japanese, Chinese and Korean texts are written in their own scripts.
            if (std::string(L) != "text_en") {
                // In UTF-8, ASCII characters are bytes below 0x80 and all others use only bytes
                // from 0x80 up, so one such byte shows that the text is more than plain ASCII. The
                // cast is needed because char may be signed, and those bytes would then compare as
                // negative numbers.
                EXPECT_TRUE(std::any_of(T.begin(), T.end(),
                                        [](char C) { return static_cast<unsigned char>(C) >= 0x80; }))
                    << Key << " " << L;
            }
        }
    }
    for (const auto& R : Rows("push"))
        for (const char* L : {"ja", "en", "zh_hant", "zh_hans", "ko"})
            EXPECT_FALSE(R.Values[std::string("desc_") + L].get<std::string>().empty());
}

TEST_F(StarterContent, ParametersHaveTheirIntendedValuesAndAddressesAreOurOwn) {
    // The keywords are looked up with operator[], which gives 0 for a missing one. Each check
    // below rejects 0, so a parameter that is left out fails like a wrong value.
    std::map<std::string, double> P;
    for (const auto& R : Rows("parameter"))
        P[R.Values["keyword"].get<std::string>()] = R.Values["number"].get<double>();
    EXPECT_EQ(P["count_of_unlock_stage"], 3);
    EXPECT_EQ(P["count_of_unlock_level"], 15);
    EXPECT_GT(P["line_width"], 0.05);
    EXPECT_LT(P["line_width"], 0.2);
    EXPECT_GT(P["can_review_Android"], 0);
    for (const char* Rate :
         {"rate_of_ad_gift", "rate_of_fullscreen_ad_in_result", "rate_of_fullscreen_ad_in_retry", "se_volume",
          "bgm_volume", "bgm_scale_in_playing_se"}) {
        // Zero is refused and 1 is allowed, so a rate or volume may be full but not switched off.
        EXPECT_GT(P[Rate], 0) << Rate;
        EXPECT_LE(P[Rate], 1) << Rate;
    }
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with the prefix. An address that merely contains it further on gives npos.
    for (const auto& R : Rows("word_common"))
        EXPECT_EQ(R.Values["text"].get<std::string>().rfind("https://linefuse.example/", 0), 0u)
            << R.Values["keyword"];
}

}  // namespace
