// Every kind of broken source the publisher must refuse, each named by file, row and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/IoTestSupport.h"
#include "publish/Publisher.h"
#include "tools/ToolProcess.h"
#include "tools/publish/PublishTestContent.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, because binary mode keeps line breaks and the Japanese, Chinese and
// Korean text exactly as written, so a search for a piece of the source matches it. A file that
// cannot be opened gives an empty string instead of an error, so callers notice it only by what
// they do next with the text.
std::string ReadAll(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// Joins the problems in the order the publisher reported them, one per line. The tests search this
// text for fragments and also print it when an expectation fails, so a failure shows everything
// the publisher said.
std::string AllErrors(const publish::Publication& Pub) {
    std::string T;
    for (const publish::Problem& P : Pub.Errors) T += P.Text() + "\n";
    return T;
}

// The baseline for the cases below. Each of them makes one change to this same content, so a
// refusal there can be put down to that change only while the unchanged content is accepted here.
TEST(PublisherValidation, TheMinimalContentIsValid) {
    lf::io::test::TempFolder Dir;
    publish_test::WriteMinimalContent(Dir.Path());
    const publish::Publication Pub = publish::Read(Dir.Path());
    EXPECT_TRUE(Pub.IsOk()) << AllErrors(Pub);
    ASSERT_EQ(Pub.Tables.at("stage_json").Rows.size(), 1u);
    EXPECT_EQ(Pub.Tables.at("word").Rows.size(), 2u);
    // Quoted CSV fields keep their commas, doubled quotes and line breaks.
    EXPECT_EQ(Pub.Tables.at("word").Rows[0].Values["text_en"], "Share, \"now\"");
    // This value spans two lines of the CSV file but is still one row, so from here on the line
    // number and the row number in a message no longer move together.
    EXPECT_EQ(Pub.Tables.at("word").Rows[1].Values["text_ja"], "一行目\n二行目");
    EXPECT_EQ(Pub.Tables.at("stage").Rows[0].Values["is_hint_mode"], true);
}

// One change to the minimal content and the messages it must cause. Find and Replace together
// choose between three kinds of change: deleting the file, writing it whole, or replacing one
// piece of its text. The text members are plain pointers, so whatever they point at has to outlive
// the test run.
struct BrokenCase {
    const char* Name;
    const char* File;                   // relative to the content folder
    const char* Find;                   // text replaced in the file; empty: Replace is the whole file
    const char* Replace;                // "<delete>" removes the file
    std::vector<std::string> Expected;  // each must appear in one error line
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be printed as the raw bytes of the struct instead of
// its name.
void PrintTo(const BrokenCase& C, std::ostream* Os) {
    *Os << C.Name;
}

// Holds no state of its own: each case builds a fresh folder in the test body, so one case's
// change cannot reach another.
class BrokenSource : public ::testing::TestWithParam<BrokenCase> {};

// Writes valid content, applies the case's single change, reads the folder back through
// publish::Read and looks for the expected messages among the errors.
TEST_P(BrokenSource, IsRefusedWithAnErrorNamingFileRowAndColumn) {
    const BrokenCase& C = GetParam();
    lf::io::test::TempFolder Dir;
    publish_test::WriteMinimalContent(Dir.Path());
    const fs::path File = Dir.Path() / C.File;
    // Has to come before the test for an empty Find, since a deleting case leaves Find empty too
    // and would otherwise get a file containing the word "<delete>". The conversion to std::string
    // makes this compare the text and not two addresses.
    if (std::string(C.Replace) == "<delete>") {
        fs::remove(File);
    } else if (std::string(C.Find).empty()) {
        // Also the way a case adds a file, such as tables/levels.json for a table the publisher
        // does not know.
        publish_test::WriteFile(File, C.Replace);
    } else {
        std::string Text = ReadAll(File);
        // Only the first match is changed, so Find must hold enough text to pick out the intended
        // row. For example, "id": 2, "level": 1 reaches the second stage, while "level": 1 alone
        // would already match in the first.
        const std::size_t At = Text.find(C.Find);
        // Stops a case whose text is no longer in the minimal content. Going on would pass npos to
        // replace, which throws, and the message here names the text that was not found.
        ASSERT_NE(At, std::string::npos) << "the case does not match its file: " << C.Find;
        Text.replace(At, std::string(C.Find).size(), C.Replace);
        publish_test::WriteFile(File, Text);
    }
    const publish::Publication Pub = publish::Read(Dir.Path());
    ASSERT_FALSE(Pub.IsOk());
    // A refusal is all or nothing: even when a single table is at fault, none of the three output
    // texts is filled in.
    EXPECT_TRUE(Pub.VersionText.empty() && Pub.GameText.empty() && Pub.StageText.empty());
    const std::string Errors = AllErrors(Pub);
    // Each fragment is looked up on its own, so the fragments of one case may come from different
    // errors. DocumentNumberAsJsonNumber relies on this: it expects one message about the document
    // and another about the stage row that refers to it. Further errors beyond the expected ones
    // do not fail the case.
    for (const std::string& E : C.Expected)
        EXPECT_NE(Errors.find(E), std::string::npos) << E << "\nin:\n" << Errors;
}

// A parameter object far larger than any the game reads from a download.
const std::string kHugeParameters = [] {
    // Only the member is built, without an enclosing object, because it takes the place of an
    // existing "parameter" member inside stages/0001.json.
    std::string Text = "\"parameter\": {";
    // The bound is inclusive, so the keys run from "0" to "1000". That makes 1001 members, one
    // more than the 1000 named in the expected message. The first key gets no comma before it.
    for (int I = 0; I <= 1000; ++I) Text += (I ? ", \"" : "\"") + std::to_string(I) + "\": \"1\"";
    return Text + "}";
}();

const BrokenCase kCases[] = {
    {"DocumentBeyondWhatTheGameReads",
     "stages/0001.json",
     R"("parameter": {"0": "1", "1": "1", "2": "0", "3": "0"})",
     kHugeParameters.c_str(),
     {"stages/0001.json: the game would not read this document: an object at gimmicks[1].parameter has more than "
      "1000 members"}},
    {"UnknownTable",
     "tables/levels.json",
     "",
     R"({"columns": {"id": "INTEGER PRIMARY KEY NOT NULL"}, "rows": []})",
     {"tables/levels.json: unknown table \"levels\""}},
    {"MissingTableFile",
     "tables/push.csv",
     "",
     "<delete>",
     {"tables/push.json: missing: the game needs table push"}},
    {"MissingDeclaredColumn",
     "tables/level.json",
     R"("end_date": "TEXT NOT NULL",)",
     "",
     {"tables/level.json: column \"end_date\": missing column"}},
    {"ExtraDeclaredColumn",
     "tables/parameter.json",
     R"("number": "REAL NOT NULL")",
     R"("number": "REAL NOT NULL", "note": "TEXT NOT NULL")",
     {"tables/parameter.json: column \"note\": extra column"}},
    {"WrongDefinition",
     "tables/parameter.json",
     R"("number": "REAL NOT NULL")",
     R"("number": "INTEGER NOT NULL")",
     {"column \"number\": definition \"INTEGER NOT NULL\" must be \"REAL NOT NULL\""}},
    {"RowMissingColumn",
     "tables/stage.json",
     R"("stage_id": 2, "json_id": 1, "is_hint_mode": false,)",
     R"("stage_id": 2, "json_id": 1,)",
     {"tables/stage.json: row 2, column \"is_hint_mode\": missing column"}},
    {"RowExtraColumn",
     "tables/stage_color.json",
     R"("color4": "#6C5CE7")",
     R"("color4": "#6C5CE7", "color5": "#000000")",
     {"tables/stage_color.json: row 1, column \"color5\": extra column"}},
    {"CsvRowMissingField",
     "tables/push.csv",
     "1,86400,題,",
     "1,題,",
     {"tables/push.csv:3: row 1: has 11 fields, the header 12 (missing column)"}},
    {"CsvRowExtraField",
     "tables/word.csv",
     "1,share_text,",
     "1,share_text,x,",
     {"tables/word.csv:3: row 1: has 8 fields, the header 7 (extra column)"}},
    {"IntegerAsText",
     "tables/stage.json",
     R"("id": 1, "level": 1,)",
     R"("id": 1, "level": "1",)",
     {"tables/stage.json: row 1, column \"level\": expected an integer, found \"1\""}},
    {"CsvIntegerNotANumber",
     "tables/push.csv",
     "1,86400,",
     "1,a day,",
     {"tables/push.csv:3: row 1, column \"time\": expected an integer, found \"a day\""}},
    {"NumberAsText",
     "tables/parameter.json",
     R"("number": 0.1)",
     R"("number": "0.1")",
     {"tables/parameter.json: row 1, column \"number\": expected a number"}},
    {"BooleanAsNumber",
     "tables/stage.json",
     R"("is_hint_mode": true)",
     R"("is_hint_mode": 2)",
     {"row 1, column \"is_hint_mode\": expected a boolean"}},
    {"NullValue",
     "tables/word_common.json",
     R"("text": "https://linefuse.example/privacy")",
     R"("text": null)",
     {"tables/word_common.json: row 1, column \"text\": expected a text, found null"}},
    {"IntegerOutOfRange",
     "tables/push.csv",
     "1,86400,",
     "1,4294967296,",
     {"column \"time\": expected an integer"}},
    {"DuplicateKeyword",
     "tables/parameter.json",
     R"("keyword": "count_of_unlock_stage")",
     R"("keyword": "line_width")",
     {"tables/parameter.json: row 2, column \"keyword\": duplicate keyword \"line_width\" (also row 1)"}},
    {"CsvDuplicateKeyword",
     "tables/word.csv",
     "2,review_appeal_text,",
     "2,share_text,",
     {"tables/word.csv:4: row 2, column \"keyword\": duplicate keyword \"share_text\""}},
    {"DuplicateId",
     "tables/stage.json",
     R"("id": 2, "level": 1)",
     R"("id": 1, "level": 1)",
     {"tables/stage.json: row 2, column \"id\": duplicate id 1"}},
    {"MissingStageDocument",
     "tables/stage.json",
     R"("stage_id": 2, "json_id": 1)",
     R"("stage_id": 2, "json_id": 7)",
     {"tables/stage.json: row 2, column \"json_id\": references stage document 7"}},
    {"StageOfAMissingLevel",
     "tables/stage.json",
     R"("id": 2, "level": 1)",
     R"("id": 2, "level": 3)",
     {"row 2, column \"level\": level 3 is not in the level table"}},
    {"StageNumberTwice",
     "tables/stage.json",
     R"("stage_id": 2)",
     R"("stage_id": 1)",
     {"row 2, column \"stage_id\": duplicate stage number 1"}},
    {"DocumentNumberAsJsonNumber",
     "stages/0001.json",
     R"("x": "-1")",
     R"("x": -1)",
     {"stages/0001.json: row 1, column \"colors\": the game's stage reader rejects this entry",
      "tables/stage.json: row 1, column \"json_id\": references stage document 1"}},
    {"DocumentParameterArray",
     "stages/0001.json",
     R"({"0": "4.5", "1": "0.1"})",
     R"(["4.5", "0.1"])",
     {"stages/0001.json: row 1, column \"hints\": the game's stage reader rejects"}},
    {"DocumentWithoutId",
     "stages/0001.json",
     R"({"id": "2", "inspector")",
     R"({"inspector")",
     {"stages/0001.json: row 2, column \"gimmicks\": the game's stage reader rejects"}},
    {"DocumentTooFewParameters",
     "stages/0001.json",
     R"("parameter": {"0": "1", "1": "1", "2": "0", "3": "0"})",
     R"("parameter": {"0": "1"})",
     {"stages/0001.json: row 2, column \"gimmicks\": needs 4 parameters, found 1"}},
    {"DocumentUnknownKind",
     "stages/0001.json",
     R"({"id": "3", "inspector")",
     R"({"id": "4", "inspector")",
     {"row 2, column \"colors\": kind number 4 is not 1..3"}},
    {"DocumentUnpairedPiece",
     "stages/0001.json",
     R"("tag": "Ball1"}, "parameter": {}}
  ],)",
     R"("tag": "Ball2"}, "parameter": {}}
  ],)",
     {"stages/0001.json: column \"colors\": group Ball1 has 1 pieces", "group Ball2 has 1 pieces"}},
    {"DocumentPieceWithoutGroup",
     "stages/0001.json",
     R"("tag": "Ball1"}, "parameter": {}},)",
     R"("tag": "Player"}, "parameter": {}},)",
     {"row 1, column \"colors\": a piece's tag must be Ball1"}},
    {"DocumentNotJson",
     "stages/0001.json",
     R"("colors": [)",
     R"("colors": [,)",
     {"stages/0001.json:2: is not valid JSON"}},
    {"DocumentBadFileName",
     "stages/first.json",
     "",
     "{}",
     {"stages/first.json: a stage document is named by its number"}},
    {"DateWithLeadingZeroMonth",
     "tables/stage.json",
     "2019-4-1 0:00:00",
     "2019-04-01 0:00:00",
     {"row 1, column \"start_date\": expected a date \"yyyy-M-d H:mm:ss\" or \"null\", found \"2019-04-01 "
      "0:00:00\""}},
    {"DateWithLeadingZeroHour",
     "tables/stage.json",
     "2019-4-1 0:00:00",
     "2019-4-1 00:00:00",
     {"row 1, column \"start_date\": expected a date"}},
    {"DateNotInTheCalendar",
     "tables/stage.json",
     "2040-12-31 23:59:59",
     "2041-2-29 23:59:59",
     {"row 2, column \"end_date\": expected a date"}},
    {"DateEmpty",
     "tables/level.json",
     R"("start_date": "null")",
     R"("start_date": "")",
     {"tables/level.json: row 1, column \"start_date\": expected a date"}},
    {"VersionWithTwoParts",
     "tables/stage.json",
     R"("version_android": "1.0.0")",
     R"("version_android": "1.0")",
     {"row 1, column \"version_android\": expected a version \"null\", empty, or three dot-separated "
      "integers"}},
    {"VersionWithLetters",
     "tables/version_info.json",
     R"("min_version_android": "1.0.0")",
     R"("min_version_android": "v1.0.0")",
     {"tables/version_info.json: row 1, column \"min_version_android\": expected a version"}},
    {"VersionGivenInSource",
     "tables/version_info.json",
     R"({"id": 1,)",
     R"({"id": 1, "game_version": 4,)",
     {"row 1, column \"game_version\": set by the publisher from manifest.json"}},
    {"ColourWithoutHash",
     "tables/stage_color.json",
     R"("color1": "#FF6B6B")",
     R"("color1": "FF6B6B")",
     {"row 1, column \"color1\": expected a colour code"}},
    {"CsvQuoteNotClosed",
     "tables/word.csv",
     "評分,评分,리뷰",
     "\"評分,评分,리뷰",
     {"tables/word.csv:6: a quoted field is not closed"}},
    {"CsvTextAfterQuote",
     "tables/word.csv",
     "1,share_text,シェア,",
     "1,share_text,\"シェア\"x,",
     {"tables/word.csv:3: text after the closing quote of a field"}},
    {"TableFileNotJson",
     "tables/level.json",
     R"("rows": [)",
     R"("rows" [)",
     {"tables/level.json:4: is not valid JSON"}},
    {"StageJsonWithRows",
     "tables/stage_json.json",
     R"("TEXT NOT NULL"})",
     R"("TEXT NOT NULL"}, "rows": [])",
     {"stage_json takes its rows from the documents in stages/"}},
};

// Turns every entry of the table into a test of its own, so a new case needs only a new entry.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSource, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& I) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // requires each name to be unique, so the Name of a case has to
                             // follow the same rule.
                             return std::string(I.param.Name);
                         });

// Runs the real program on content with two unrelated faults, to show that it does not stop at the
// first one.
TEST(PublisherValidation, TheProgramListsEveryErrorExitsOneAndWritesNothing) {
    lf::io::test::TempFolder Dir;
    const fs::path Content = Dir / "content";
    publish_test::WriteMinimalContent(Content);
    publish_test::WriteFile(Content / "tables/levels.json", "{}");
    std::string Stage = ReadAll(Content / "tables/stage.json");
    // The 16 is the length of the text being replaced, "2019-4-1 0:00:00": 8 for the date, 1 for
    // the space and 7 for the time. The new date is well formed but April has 30 days. If the text
    // were absent, replace would throw and fail the test.
    Stage.replace(Stage.find("2019-4-1 0:00:00"), 16, "2019-4-31 0:00:00");
    publish_test::WriteFile(Content / "tables/stage.json", Stage);
    const fs::path Out = Dir / "out";
    const tool_test::CommandRun R =
        tool_test::Run(tool_test::Quote(tool_test::Program("linefuse-publish")) + " " +
                       tool_test::Quote(Content.string()) + " --out " + tool_test::Quote(Out.string()));
    // Exit code 1 stands for refused content; the next test expects 2 for a wrong call.
    EXPECT_EQ(R.Exit, 1) << R.Output;
    EXPECT_NE(R.Output.find("error: tables/levels.json: unknown table"), std::string::npos) << R.Output;
    EXPECT_NE(R.Output.find("error: tables/stage.json: row 1, column \"start_date\""), std::string::npos)
        << R.Output;
    EXPECT_NE(R.Output.find("2 errors"), std::string::npos) << R.Output;
    // The test never creates this folder itself, so its absence shows that the program did not
    // even make an empty one.
    EXPECT_FALSE(fs::exists(Out));
}

TEST(PublisherValidation, UsageErrorsExitTwoAndHelpExitsZero) {
    const std::string Program = tool_test::Quote(tool_test::Program("linefuse-publish"));
    EXPECT_EQ(tool_test::Run(Program).Exit, 2);
    // A content folder that does not exist counts as a wrong call and not as broken content, hence
    // 2 and not 1.
    EXPECT_EQ(tool_test::Run(Program + " /nonexistent-folder --out /tmp/x").Exit, 2);
    const tool_test::CommandRun Help = tool_test::Run(Program + " --help");
    EXPECT_EQ(Help.Exit, 0);
    EXPECT_NE(Help.Output.find("--bump"), std::string::npos);
}

}  // namespace

namespace {

// The three runs share one content folder and depend on their order: the first must find no
// manifest, the second creates it, and the third must leave it as it is.
TEST(PublisherProgram, CheckWritesNothingAndBumpRecordsTheManifestOnce) {
    lf::io::test::TempFolder Dir;
    const fs::path Content = Dir / "content";
    publish_test::WriteMinimalContent(Content);
    const std::string Program =
        tool_test::Quote(tool_test::Program("linefuse-publish")) + " " + tool_test::Quote(Content.string());
    const tool_test::CommandRun Check = tool_test::Run(Program + " --check");
    EXPECT_EQ(Check.Exit, 0) << Check.Output;
    EXPECT_NE(Check.Output.find("--bump"), std::string::npos) << Check.Output;  // tells how to record it
    EXPECT_FALSE(fs::exists(Content / "manifest.json"));

    // With --bump the manifest is written even though --check is given as well, so versions can be
    // recorded without naming an output folder.
    const tool_test::CommandRun Bump = tool_test::Run(Program + " --check --bump");
    EXPECT_EQ(Bump.Exit, 0) << Bump.Output;
    const std::string Manifest = ReadAll(Content / "manifest.json");
    // With no earlier manifest the numbering starts at 1. Had the file not been written, ReadAll
    // would return an empty string and parse would throw, which also fails the test.
    EXPECT_EQ(nlohmann::json::parse(Manifest)["game_version"], 1);
    // Unchanged content: publishing again changes neither the manifest nor the versions.
    const tool_test::CommandRun Again =
        tool_test::Run(Program + " --out " + tool_test::Quote((Dir / "out").string()) + " --bump");
    EXPECT_EQ(Again.Exit, 0) << Again.Output;
    // Compares the whole text, so even a rewrite with the same versions but a different layout
    // would be noticed.
    EXPECT_EQ(ReadAll(Content / "manifest.json"), Manifest);
    EXPECT_NE(Again.Output.find("game_version 1, stage_version 1"), std::string::npos) << Again.Output;
    EXPECT_TRUE(fs::exists(Dir / "out" / publish::kGameFile));
}

}  // namespace
