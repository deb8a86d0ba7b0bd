// Building a table's column names, definitions and field data from the document.
#include <gtest/gtest.h>

#include <string>

#include "data/master/TQParseManager.h"

namespace {

using Json = TQParseManager::Json;

// Checks how one table of a "gameMaster" object becomes the lists that are written to the
// database. The first array element supplies the column names, the second the definitions, and
// each further element one row, with values matched by position. CreateTableLists returns names,
// definitions and field data together, while ValueText decides how a single value is written as
// text. Any structural mismatch throws MasterFileError for the whole table. This helper parses a
// complete document, so each test can state its table as literal JSON.
Json GameMaster(const char* Text) {
    return TQParseManager::ReadGameMaster(Text);
}

TEST(ParseTableLists, NamesDefinitionsAndRowsAreTakenByPositionNotByMemberName) {
    const Json gm = GameMaster(R"({"gameMaster":{"level":[
        {"a":"id","b":"level","c":"start_date"},
        {"x":"INTEGER PRIMARY KEY NOT NULL","y":"INTEGER NOT NULL","z":"TEXT NOT NULL"},
        {"id":1,"level":1,"start_date":"null"},
        {"q":2,"r":2,"s":"2019-4-1 0:00:00"}]}})");
    const auto lists = TQParseManager::CreateTableLists("level", gm);
    EXPECT_EQ(lists.ColumnNames, (std::vector<std::string>{"id", "level", "start_date"}));
    EXPECT_EQ(lists.ColumnAttributes, (std::vector<std::string>{"INTEGER PRIMARY KEY NOT NULL",
                                                                "INTEGER NOT NULL", "TEXT NOT NULL"}));
    ASSERT_EQ(lists.FieldData.size(), 3u);
    // The outer index is the column and the inner one the row. FieldData[2][1] is therefore the
    // start_date of the second row, although that row calls the member "s".
    EXPECT_EQ(lists.FieldData[0], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(lists.FieldData[1], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(lists.FieldData[2], (std::vector<std::string>{"null", "2019-4-1 0:00:00"}));
}

TEST(ParseTableLists, TwoHeaderElementsGiveEmptyColumns) {
    const Json gm = GameMaster(
        R"({"gameMaster":{"t":[{"a":"id","b":"v"},{"a":"INTEGER NOT NULL","b":"TEXT NOT NULL"}]}})");
    const auto fields = TQParseManager::CreateFieldDataList("t", gm);
    // There is one list for each column even without rows, so the field data still matches the
    // names and definitions in length.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_TRUE(fields[0].empty());
    EXPECT_TRUE(fields[1].empty());
    // Only an array without elements counts as empty. A table with just its header does not, which
    // lets it be created without rows.
    EXPECT_FALSE(TQParseManager::IsEmptyTable("t", gm));
    EXPECT_TRUE(TQParseManager::IsEmptyTable("e", GameMaster(R"({"gameMaster":{"e":[]}})")));
}

struct ValueCase {
    const char* Json;
    const char* Text;
};

class ParseValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParseValueText, EachKindBecomesItsStoredText) {
    // Each case is parsed as a document of its own, so the value has the same JSON kind it would
    // have inside a row.
    EXPECT_EQ(TQParseManager::ValueText(Json::parse(GetParam().Json)), GetParam().Text);
}

// The large number is 2^64 - 1, which does not fit a signed 64-bit integer and must not turn
// negative or lose digits. Real numbers drop a trailing ".0" and avoid exponents, so 1e-5 is
// written out as 0.00001, and booleans start with a capital letter.
INSTANTIATE_TEST_SUITE_P(Values, ParseValueText,
                         ::testing::Values(ValueCase{R"("text 'quoted'")", "text 'quoted'"},
                                           ValueCase{"12", "12"}, ValueCase{"-7", "-7"},
                                           ValueCase{"18446744073709551615", "18446744073709551615"},
                                           ValueCase{"0.55", "0.55"}, ValueCase{"1.0", "1"},
                                           ValueCase{"1e-5", "0.00001"}, ValueCase{"-2.5", "-2.5"},
                                           ValueCase{"true", "True"}, ValueCase{"false", "False"},
                                           ValueCase{R"("")", ""}));

struct MalformedCase {
    const char* Name;
    const char* Json;
};

class ParseTableListsRefuses : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(ParseTableListsRefuses, MalformedTables) {
    // Reading the document stays outside the exception check, so each case must have a valid
    // "gameMaster" object and fail only at its table.
    const Json gm = GameMaster(GetParam().Json);
    EXPECT_THROW(TQParseManager::CreateTableLists("t", gm), MasterFileError);
}

// A macro rather than a constant, because the compiler joins only adjacent string literals. It
// supplies two columns, so a row needs exactly two values.
#define HEADER R"({"a":"id","b":"v"},{"a":"INTEGER NOT NULL","b":"TEXT NOT NULL"})"
// The first seven cases break the table or its header, the others a row. ShortRow has one value
// and LongRow three for the two columns, and BadSecondRow shows that a good first row does not
// save the table.
INSTANTIATE_TEST_SUITE_P(
    Tables, ParseTableListsRefuses,
    ::testing::Values(
        MalformedCase{"Missing", R"({"gameMaster":{"u":[]}})"},
        MalformedCase{"NotAnArray", R"({"gameMaster":{"t":{"a":1}}})"},
        MalformedCase{"NullTable", R"({"gameMaster":{"t":null}})"},
        MalformedCase{"OnlyNames", R"({"gameMaster":{"t":[{"a":"id"}]}})"},
        MalformedCase{"HeaderNotObject", R"({"gameMaster":{"t":[["id"],["INTEGER NOT NULL"]]}})"},
        MalformedCase{"FewerDefinitions",
                      R"({"gameMaster":{"t":[{"a":"id","b":"v"},{"a":"INTEGER NOT NULL"}]}})"},
        MalformedCase{"NullName", R"({"gameMaster":{"t":[{"a":null},{"a":"INTEGER NOT NULL"}]}})"},
        MalformedCase{"ShortRow", R"({"gameMaster":{"t":[)" HEADER R"(,{"a":1}]}})"},
        MalformedCase{"LongRow", R"({"gameMaster":{"t":[)" HEADER R"(,{"a":1,"b":"x","c":2}]}})"},
        MalformedCase{"NullValue", R"({"gameMaster":{"t":[)" HEADER R"(,{"a":1,"b":null}]}})"},
        MalformedCase{"NestedValue", R"({"gameMaster":{"t":[)" HEADER R"(,{"a":1,"b":{"c":1}}]}})"},
        MalformedCase{"ArrayRow", R"({"gameMaster":{"t":[)" HEADER R"(,[1,"x"]]}})"},
        MalformedCase{"BadSecondRow", R"({"gameMaster":{"t":[)" HEADER R"(,{"a":1,"b":"x"},{"a":2}]}})"}),
    [](const auto& info) { return std::string(info.param.Name); });
#undef HEADER

}  // namespace
