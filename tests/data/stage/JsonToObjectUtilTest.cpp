/*
 * Exercises the two directions between stage JSON and ObjectVO records: reading one entry, writing
 * one record, and cutting a document text into lists of entries. The table-driven part starts each
 * case from a fresh base entry, applies one edit and checks that the entry is either read or
 * refused as a whole. The writer is pinned down by exact text, and the last test joins both
 * directions by sending random records through dumped text and back. The tests share no mutable
 * state, so they can run in any order.
 */
#include "data/stage/JsonToObjectUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/stage/GlobalTag.h"
#include "util/NumberText.h"
#include "util/TQUtil.h"

namespace {

using Json = lf::Json;

// A readable entry; tests replace parts of it.
Json BaseEntry() {
    // The expected values of many table cases come from here: a case that edits one member still
    // sees the others, such as the 3 under "parameter" key "1" or the -2 of position y. Changing a
    // number here means changing those expectations too.
    return Json::parse(R"({
        "id": "2",
        "inspector": {
            "position": {"x": "1.5", "y": "-2", "z": "0"},
            "rotation": {"x": "0", "y": "0", "z": "45"},
            "scale": {"x": "1", "y": "0.5", "z": "1"},
            "color": "FF7F00",
            "tag": "Ball1"
        },
        "parameter": {"0": "0.25", "1": "3"}
    })");
}

// Every scalar argument has a different value, so two swapped parameters in the constructor would
// show up as a mismatch. The sixteen are the id, nine placement numbers, four colour channels, the
// list and the tag.
TEST(ObjectVO, ConstructorTakesSixteenValuesInDeclarationOrder) {
    std::vector<float> parameter{14.0f, 15.0f};
    ObjectVO record(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0.11f, 0.12f, 0.13f, 0.14f, parameter, "Ball3");
    EXPECT_EQ(record.Id, 1);
    EXPECT_EQ(record.Position, glm::vec3(2, 3, 4));
    EXPECT_EQ(record.Rotation, glm::vec3(5, 6, 7));
    EXPECT_EQ(record.Scale, glm::vec3(8, 9, 10));
    EXPECT_EQ(record.Color, lf::Color(0.11f, 0.12f, 0.13f, 0.14f));
    EXPECT_EQ(record.Parameter, parameter);
    EXPECT_EQ(record.Tag, "Ball3");
    // Each record owns its list.
    ObjectVO copy = record;
    // Both directions of sharing are tried: a write through the copy and a write to the vector the
    // record was built from. If either buffer were shared, the record would show -1 or -2 here.
    copy.Parameter[0] = -1.0f;
    parameter[1] = -2.0f;
    EXPECT_EQ(record.Parameter, (std::vector<float>{14.0f, 15.0f}));
}

// The numbers other than the colour are exactly representable in binary, so plain equality works
// without a tolerance.
TEST(JsonToObjectUtil, ReadsAWholeEntry) {
    auto record = JsonToObjectUtil::JsonToObjectVO(BaseEntry());
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id, 2);
    EXPECT_EQ(record->Position, glm::vec3(1.5f, -2.0f, 0.0f));
    EXPECT_EQ(record->Rotation, glm::vec3(0.0f, 0.0f, 45.0f));
    EXPECT_EQ(record->Scale, glm::vec3(1.0f, 0.5f, 1.0f));
    // The code has six digits: FF gives 255/255, 7F gives 127/255 and 00 gives 0. With no alpha
    // digits, alpha reads as 1.
    EXPECT_EQ(record->Color, lf::Color(1.0f, 127 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(record->Parameter, (std::vector<float>{0.25f, 3.0f}));
    EXPECT_EQ(record->Tag, GlobalTag::Ball1);
}

// Each case edits the base entry; `readable` says whether the entry still yields a record, `check` what
// the record then holds.
struct EntryCase {
    // Also becomes the suffix of the generated test name, so it has to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    // Changes its argument in place and may replace the whole entry, as the cases at the end of
    // the table do.
    std::function<void(Json&)> edit;
    bool readable;
    // May be nullptr, which makes an empty std::function; the refused cases use that because they
    // have no record to look at.
    std::function<void(const ObjectVO&)> check;
};

class JsonToObjectUtilEntry : public testing::TestWithParam<EntryCase> {};

// Runs one table row: edit a fresh entry, read it, compare the outcome with `readable`, then hand
// the record to `check`. There is no partial result: one bad member that is read makes the whole
// optional empty.
TEST_P(JsonToObjectUtilEntry, ReadsOrRefusesAsAWhole) {
    const EntryCase& c = GetParam();
    Json entry = BaseEntry();
    c.edit(entry);
    std::optional<ObjectVO> record;
    // The record is declared outside so that it outlives the macro. A refusal has to arrive as an
    // empty optional; an exception fails the case even when the entry is unreadable.
    ASSERT_NO_THROW(record = JsonToObjectUtil::JsonToObjectVO(entry)) << c.name;
    ASSERT_EQ(record.has_value(), c.readable) << c.name << ": " << entry.dump();
    if (record && c.check) c.check(*record);
}

// Rows are grouped by the member they edit. To add one, give the edit and the outcome, plus a
// check if the entry stays readable; the base entry supplies everything that is not edited.
const EntryCase kEntryCases[] = {
    // "parameter" has n = member count values; member i by its decimal key, absent ones read 0.
    {"ParameterMembers0And2", [](Json& e) { e["parameter"] = Json::parse(R"({"0":"7","2":"9"})"); }, true,
     [](const ObjectVO& r) {
         // Two members give two slots, 0 and 1. Key "0" fills the first, key "1" is absent and
         // reads 0, and key "2" lies past the end, so its 9 is dropped.
         EXPECT_EQ(r.Parameter, (std::vector<float>{7.0f, 0.0f}));
     }},
    {"ParameterOtherKeysCount", [](Json& e) { e["parameter"] = Json::parse(R"({"a":"7","1":"9"})"); }, true,
     [](const ObjectVO& r) {
         // The key "a" adds to the count but fills no slot, so slot 0 stays 0 while "1" still
         // finds its place.
         EXPECT_EQ(r.Parameter, (std::vector<float>{0.0f, 9.0f}));
     }},
    {"ParameterInDocumentOrderIrrelevant",
     [](Json& e) { e["parameter"] = Json::parse(R"({"1":"9","0":"7"})"); }, true,
     [](const ObjectVO& r) {
         // Values are placed by name, so "1" coming first in the text does not move the 9 to the
         // front.
         EXPECT_EQ(r.Parameter, (std::vector<float>{7.0f, 9.0f}));
     }},
    // Only the decimal texts of 0 to n-1 name values: other names, and their values, are not read.
    {"ParameterNamesThatAreNotPlainDecimals",
     [](Json& e) { e["parameter"] = Json::parse(R"({"01":"5","+0":"6"," 1":"7","1":"9","1.0":"8"})"); }, true,
     [](const ObjectVO& r) {
         // Five members make five slots, but only the key "1" equals the decimal text of an index.
         // "01", "+0", " 1" and "1.0" would match if keys were parsed as numbers instead of
         // compared as text.
         EXPECT_EQ(r.Parameter, (std::vector<float>{0.0f, 9.0f, 0.0f, 0.0f, 0.0f}));
     }},
    {"ParameterBadValuesUnderNamesNotRead",
     [](Json& e) { e["parameter"] = Json::parse(R"({"0":"1","x":"bad","7":[],"99999999999999999999":{}})"); },
     true,
     [](const ObjectVO& r) {
         // Four members give the indexes 0 to 3, so "x", "7" and the twenty-digit key are outside
         // the names looked up and their unusable values do no harm. That long key would not fit
         // in 64 bits, so converting keys to integers would be a trap here.
         EXPECT_EQ(r.Parameter, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
     }},
    {"ParameterBadValueUnderALaterIndex",
     [](Json& e) { e["parameter"] = Json::parse(R"({"1":"2","0":"1","3":"x","2":"3"})"); }, false, nullptr},
    {"ParameterAbsent", [](Json& e) { e.erase("parameter"); }, true,
     [](const ObjectVO& r) { EXPECT_TRUE(r.Parameter.empty()); }},
    {"ParameterNull", [](Json& e) { e["parameter"] = nullptr; }, true,
     [](const ObjectVO& r) { EXPECT_TRUE(r.Parameter.empty()); }},
    {"ParameterMemberNull", [](Json& e) { e["parameter"]["0"] = nullptr; }, true,
     [](const ObjectVO& r) {
         // A null member counts towards the size and reads as 0, just like an absent one, while
         // "1" keeps the 3 of the base entry.
         EXPECT_EQ(r.Parameter, (std::vector<float>{0.0f, 3.0f}));
     }},
    {"ParameterArray", [](Json& e) { e["parameter"] = Json::parse(R"(["1","2"])"); }, false, nullptr},
    {"ParameterEmptyArray", [](Json& e) { e["parameter"] = Json::array(); }, false, nullptr},
    {"ParameterString", [](Json& e) { e["parameter"] = "1"; }, false, nullptr},
    {"ParameterValueNumber", [](Json& e) { e["parameter"]["1"] = 3; }, false, nullptr},
    {"ParameterValueBadText", [](Json& e) { e["parameter"]["1"] = "1.5x"; }, false, nullptr},
    // Numbers must be JSON strings.
    {"PositionNumber", [](Json& e) { e["inspector"]["position"]["x"] = 1.5; }, false, nullptr},
    {"ScaleBool", [](Json& e) { e["inspector"]["scale"]["y"] = true; }, false, nullptr},
    {"RotationObject", [](Json& e) { e["inspector"]["rotation"]["z"] = Json::object(); }, false, nullptr},
    {"IdNumber", [](Json& e) { e["id"] = 2; }, false, nullptr},
    // "id" must be a decimal integer text.
    {"IdDecimalPoint", [](Json& e) { e["id"] = "2.0"; }, false, nullptr},
    {"IdAbsent", [](Json& e) { e.erase("id"); }, false, nullptr},
    {"IdNull", [](Json& e) { e["id"] = nullptr; }, false, nullptr},
    {"IdEmpty", [](Json& e) { e["id"] = ""; }, false, nullptr},
    {"IdBlank", [](Json& e) { e["id"] = " 2"; }, false, nullptr},
    {"IdOverflow", [](Json& e) { e["id"] = "2147483648"; }, false, nullptr},
    {"IdNegative", [](Json& e) { e["id"] = "-3"; }, true, [](const ObjectVO& r) { EXPECT_EQ(r.Id, -3); }},
    {"IdPlus", [](Json& e) { e["id"] = "+4"; }, true, [](const ObjectVO& r) { EXPECT_EQ(r.Id, 4); }},
    // Placement objects are required; their axes are not.
    {"ScaleWithoutZ", [](Json& e) { e["inspector"]["scale"].erase("z"); }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Scale, glm::vec3(1.0f, 0.5f, 0.0f)); }},
    {"PositionAxisNull", [](Json& e) { e["inspector"]["position"]["x"] = nullptr; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Position, glm::vec3(0.0f, -2.0f, 0.0f)); }},
    {"PositionEmptyObject", [](Json& e) { e["inspector"]["position"] = Json::object(); }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Position, glm::vec3(0.0f)); }},
    {"ScaleAbsent", [](Json& e) { e["inspector"].erase("scale"); }, false, nullptr},
    {"RotationNull", [](Json& e) { e["inspector"]["rotation"] = nullptr; }, false, nullptr},
    {"PositionString", [](Json& e) { e["inspector"]["position"] = "0"; }, false, nullptr},
    {"InspectorAbsent", [](Json& e) { e.erase("inspector"); }, false, nullptr},
    {"InspectorArray", [](Json& e) { e["inspector"] = Json::array(); }, false, nullptr},
    // Number texts: whole text, finite float32.
    {"NumberTrailingGarbage", [](Json& e) { e["inspector"]["position"]["y"] = "1.5x"; }, false, nullptr},
    {"NumberEmpty", [](Json& e) { e["inspector"]["position"]["y"] = ""; }, false, nullptr},
    {"NumberComma", [](Json& e) { e["inspector"]["position"]["y"] = "1,5"; }, false, nullptr},
    {"NumberNaN", [](Json& e) { e["inspector"]["position"]["y"] = "NaN"; }, false, nullptr},
    {"NumberInfinity", [](Json& e) { e["inspector"]["position"]["y"] = "Infinity"; }, false, nullptr},
    {"NumberOverflow", [](Json& e) { e["inspector"]["position"]["y"] = "1E+39"; }, false, nullptr},
    {"NumberExponent", [](Json& e) { e["inspector"]["position"]["y"] = "-2.5E-03"; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Position.y, -2.5e-3f); }},
    // Colour: any form of the colour-code reader after "#"; absent -> "#" alone (opaque white).
    {"ColorLowerCase", [](Json& e) { e["inspector"]["color"] = "ff7f00"; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Color, lf::Color(1.0f, 127 / 255.0f, 0.0f, 1.0f)); }},
    {"ColorWithAlpha", [](Json& e) { e["inspector"]["color"] = "FF7F0080"; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Color, lf::Color(1.0f, 127 / 255.0f, 0.0f, 128 / 255.0f)); }},
    {"ColorShort", [](Json& e) { e["inspector"]["color"] = "f80"; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Color, lf::Color(1.0f, 136 / 255.0f, 0.0f, 1.0f)); }},
    {"ColorAbsent", [](Json& e) { e["inspector"].erase("color"); }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Color, lf::Color::White()); }},
    {"ColorUnparsable", [](Json& e) { e["inspector"]["color"] = "nothex"; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Color, lf::Color::White()); }},
    {"ColorNumber", [](Json& e) { e["inspector"]["color"] = 0xFF7F00; }, false, nullptr},
    // Tag: absent -> "", otherwise unchanged.
    {"TagAbsent", [](Json& e) { e["inspector"].erase("tag"); }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Tag, ""); }},
    {"TagNull", [](Json& e) { e["inspector"]["tag"] = nullptr; }, true,
     [](const ObjectVO& r) { EXPECT_EQ(r.Tag, ""); }},
    {"TagNumber", [](Json& e) { e["inspector"]["tag"] = 1; }, false, nullptr},
    // Unknown members are ignored.
    {"ExtraMembers",
     [](Json& e) {
         // Strangers are added on both levels, joined by a comma operator. The name is a bare
         // number, which would refuse the entry if it stood in a member that is read.
         e["extra"] = Json::array({1, 2}), e["inspector"]["name"] = 3;
     },
     true, [](const ObjectVO& r) { EXPECT_EQ(r.Id, 2); }},
    // Not an object at all.
    {"EntryArray", [](Json& e) { e = Json::array({"2"}); }, false, nullptr},
    {"EntryString", [](Json& e) { e = "entry"; }, false, nullptr},
    {"EntryNull", [](Json& e) { e = nullptr; }, false, nullptr},
};

// The last argument names each instance after its row, so a failure reports ColorShort, for
// example, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, JsonToObjectUtilEntry, testing::ValuesIn(kEntryCases),
                         [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// Writing loses information on purpose in two places: each channel drops to a whole byte, and
// alpha is left out of the text. The record read back therefore differs from the original in green
// and in alpha.
TEST(JsonToObjectUtil, WritesColourAsTruncatedBytesAndReadsBackOpaque) {
    const ObjectVO record(1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1.0f, 0.5f, 0.0f, 0.25f, {}, "Ball2");
    const Json written = JsonToObjectUtil::ObjectVOToJson(record);
    // Green is 0.5 * 255 = 127.5, which truncates to 127 or 7F; rounding up would have given 80.
    EXPECT_EQ(written["inspector"]["color"], "FF7F00");
    auto back = JsonToObjectUtil::JsonToObjectVO(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Color, lf::Color(1.0f, 127 / 255.0f, 0.0f, 1.0f));
}

// Compares the complete text, so the member order, the quoting of numbers and the number format
// are all fixed by it. An object that sorted its keys would put "color" before "position" and
// fail.
TEST(JsonToObjectUtil, WritesMembersInFixedOrderAllAsStrings) {
    const ObjectVO record(5, 1.5f, -0.0f, 1e-7f, 0, 90, 0, 1, 2, 3, 0, 0, 1, 1, {0.5f, 100000.0f, 1e7f},
                          "Wall");
    // The number forms to keep are the sign of negative zero ("-0"), an exponent with a sign and
    // at least two digits ("1E-07", "1E+07"), and plain digits for 100000. The colour (0, 0, 1)
    // gives 0000FF, and its alpha does not appear.
    EXPECT_EQ(JsonToObjectUtil::ObjectVOToJson(record).dump(),
              R"({"id":"5","inspector":{"position":{"x":"1.5","y":"-0","z":"1E-07"},)"
              R"("rotation":{"x":"0","y":"90","z":"0"},"scale":{"x":"1","y":"2","z":"3"},)"
              R"("color":"0000FF","tag":"Wall"},"parameter":{"0":"0.5","1":"100000","2":"1E+07"}})");
}

// Covers both ways of getting at a list: GetJsonObjects returns entries of its own, EntriesOf
// refers to those inside the document. For either one, a member that is missing or is not a list
// gives an empty result.
TEST(JsonToObjectUtil, CollectsListEntriesInOrder) {
    const Json document = JsonToObjectUtil::ParseDocument(R"({
        "colors": [{"id": "1"}, {"id": "2"}],
        "gimmicks": [{"id": "3"}],
        "hints": {"0": {"id": "1"}},
        "extra": [1]
    })");
    auto colors = JsonToObjectUtil::GetJsonObjects(document, "colors");
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0]["id"], "1");
    EXPECT_EQ(colors[1]["id"], "2");
    EXPECT_EQ(JsonToObjectUtil::GetJsonObjects(document, "gimmicks").size(), 1u);
    EXPECT_TRUE(JsonToObjectUtil::GetJsonObjects(document, "hints").empty());  // present but not a list
    EXPECT_TRUE(JsonToObjectUtil::GetJsonObjects(document, "missing").empty());
    // The same entries in place, not copies.
    const auto inPlace = JsonToObjectUtil::EntriesOf(document, "colors");
    ASSERT_EQ(inPlace.size(), 2u);
    // Comparing addresses proves that no copy was made. It also means that the result is usable
    // only as long as the document lives and its list is not changed.
    EXPECT_EQ(&inPlace[1], &document["colors"][1]);
    EXPECT_EQ(inPlace[1], colors[1]);
    for (const char* key : {"hints", "missing", "extra2"})
        EXPECT_TRUE(JsonToObjectUtil::EntriesOf(document, key).empty()) << key;
    // The root is an array here, so there is no member to look up. The temporary document lasts to
    // the end of this statement, which is long enough for the check.
    EXPECT_TRUE(JsonToObjectUtil::EntriesOf(lf::Json::array({1}), "colors").empty());
}

// None of these texts may throw or yield an entry, whichever list is asked for.
TEST(JsonToObjectUtil, DocumentsWithoutEntries) {
    // Four groups: valid JSON without the lists or with a root that is not an object, texts that
    // do not parse (the empty one among them), lists of the wrong type, and lists that are present
    // but empty.
    const char* texts[] = {
        "{}",
        "[]",
        "[{\"id\":\"1\"}]",
        "\"colors\"",
        "12",
        "null",
        "",
        "{",
        "not json",
        R"({"colors": null, "gimmicks": "x", "hints": 3})",
        R"({"colors": [],"gimmicks":[],"hints":[]})",
    };
    for (const char* text : texts) {
        // Broken texts go through the same call as good ones. An exception leaving ParseDocument
        // would fail the test, so a parse error has to end up as a document in which no list is
        // found.
        const Json document = JsonToObjectUtil::ParseDocument(text);
        for (const char* key : {"colors", "gimmicks", "hints"})
            EXPECT_TRUE(JsonToObjectUtil::GetJsonObjects(document, key).empty()) << text << " " << key;
    }
}

// Only the exact text "0" is translated. Any other text passes through unchanged, even "00", and
// it is left to the parser to judge it.
TEST(JsonToObjectUtil, StoredZeroIsTheEmptyDocument) {
    EXPECT_EQ(JsonToObjectUtil::StoredTextToDocumentText("0"), "{}");
    EXPECT_EQ(JsonToObjectUtil::StoredTextToDocumentText("{\"colors\":[]}"), "{\"colors\":[]}");
    EXPECT_EQ(JsonToObjectUtil::StoredTextToDocumentText("00"), "00");
    const Json document = JsonToObjectUtil::ParseDocument(JsonToObjectUtil::StoredTextToDocumentText("0"));
    // The list checks below would also pass for a document that failed to parse; this line shows
    // that "0" really becomes an object.
    EXPECT_TRUE(document.is_object());
    for (const char* key : {"colors", "gimmicks", "hints"})
        EXPECT_TRUE(JsonToObjectUtil::GetJsonObjects(document, key).empty());
}

TEST(JsonToObjectUtil, RefusesAbsurdNesting) {
    // The brackets are balanced, so the text is well-formed JSON and depth is the only reason to
    // turn it down. A parser that recursed once per bracket could exhaust the stack here.
    std::string deep = "{\"colors\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    const Json document = JsonToObjectUtil::ParseDocument(deep);
    EXPECT_TRUE(JsonToObjectUtil::GetJsonObjects(document, "colors").empty());
    // Brackets inside strings do not count.
    std::string quoted = "{\"colors\":[{\"id\":\"1\",\"tag\":\"" + std::string(1000, '[') + "\"}]}";
    // The thousand brackets sit inside a tag, so the real depth is small and the entry has to come
    // through. A depth count that ignored quotes would lose it.
    EXPECT_EQ(JsonToObjectUtil::GetJsonObjects(JsonToObjectUtil::ParseDocument(quoted), "colors").size(), 1u);
}

// Random records of every shape, written and read back, come out identical: floats bit for bit (also
// subnormals, signed zeros and the extremes), colour as truncated bytes / 255 with alpha 1.
// A gimmick whose parameter object has 200,000 members: every member is found by name once, so an
// object that scanned on lookup (or on insertion while parsing) would make this take minutes. The bound
// is generous on purpose (a loaded machine, the sanitizers); the reader's growth per member is measured in
// the benchmarks (StageDocumentReader).
TEST(JsonToObjectUtil, AParameterObjectOfTwoHundredThousandMembersIsReadInFull) {
    // A minimal readable entry: the three placement objects are required, whereas colour and tag
    // are left out because they have defaults.
    std::string text = R"({"gimmicks":[{"id":"1","inspector":{"position":{"x":"0","y":"0","z":"0"},)"
                       R"("rotation":{"x":"0","y":"0","z":"0"},"scale":{"x":"1","y":"1","z":"1"}},"parameter":{)";
    // Member i holds i % 7 followed by ".5", so the expected value at any index can be worked out
    // without keeping a second list. The loop counts down to 0, which is why the member without a
    // trailing comma is number 0.
    const int members = 200000;
    // Written in reverse so that the names do not arrive in the order they are looked up.
    for (int i = members - 1; i >= 0; --i)
        text += "\"" + std::to_string(i) + "\":\"" + std::to_string(i % 7) + ".5\"" + (i ? "," : "");
    // Closes, in order, the parameter object, the entry, the list and the document.
    text += "}}]}";
    // The clock starts after the text has been built, so the time covers parsing, collecting the
    // entries and reading the record, but not the string appends above.
    const auto start = std::chrono::steady_clock::now();
    const Json document = JsonToObjectUtil::ParseDocument(text);
    const auto entries = JsonToObjectUtil::GetJsonObjects(document, "gimmicks");
    ASSERT_EQ(entries.size(), 1u);
    const auto record = JsonToObjectUtil::JsonToObjectVO(entries[0]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Parameter.size(), static_cast<std::size_t>(members));
    EXPECT_FLOAT_EQ(record->Parameter[0], 0.5f);
    // For the last member, 199999 % 7 is 2, so its text is "2.5". Together with the first member
    // this shows that both ends of the list landed at their own index.
    EXPECT_FLOAT_EQ(record->Parameter[members - 1], static_cast<float>((members - 1) % 7) + 0.5f);
    EXPECT_LT(seconds, 30.0);
}

// Each round builds a random record, writes it, parses the text and compares the result field by
// field. Everything has to survive unchanged except the colour, for which the expected value is
// computed with the truncation applied.
TEST(JsonToObjectUtilProperty, WrittenRecordsReadBackIdentical) {
    // A fixed seed, so a failing round comes up again on the next run with the same standard
    // library. The distributions may give other values with a different library.
    std::mt19937 rng(20261222);
    // One draw in eight goes to each of the five special kinds, and the remaining three to
    // ordinary values between -10 and 10.
    auto randomFloat = [&]() -> float {
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
            case 0: {  // any finite bit pattern: subnormals, huge and tiny exponents
                float f;
                // Infinities and NaNs are drawn again, since the reader refuses them as number
                // texts. They make up 1 in 256 of all bit patterns, so the loop rarely repeats.
                do {
                    f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
                } while (!std::isfinite(f));
                return f;
            }
            case 1:  // subnormal
                // The mask keeps the sign bit and the 23 fraction bits and clears the exponent,
                // which leaves a subnormal or, if the fraction is 0 as well, a signed zero.
                return std::bit_cast<float>(static_cast<std::uint32_t>(rng() & 0x807FFFFFu));
            case 2:
                // 0.0f == -0.0f holds, so a lost sign would go unnoticed if the comparison below
                // did not look at bits.
                return std::uniform_int_distribution<int>(0, 1)(rng) ? 0.0f : -0.0f;
            case 3: {
                const float extremes[] = {std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::lowest(),
                                          std::numeric_limits<float>::min(),
                                          std::numeric_limits<float>::denorm_min(),
                                          -std::numeric_limits<float>::denorm_min(),
                                          1e-5f,
                                          1e-4f,
                                          1e6f,
                                          1e7f,
                                          9999999.0f,
                                          0.1f,
                                          1.0f / 3.0f};
                // The upper bound is the last index of the twelve values above; change both
                // together.
                return extremes[std::uniform_int_distribution<int>(0, 11)(rng)];
            }
            case 4:  // whole numbers, as designers type them
                // Whole numbers of this size are below 2^24, so the conversion to float is exact.
                return static_cast<float>(std::uniform_int_distribution<int>(-100000, 100000)(rng));
            default:
                return std::uniform_real_distribution<float>(-10.0f, 10.0f)(rng);
        }
    };
    // A channel is a byte step in one draw of four, any finite float in another, and otherwise a
    // value between 0 and 1.
    auto randomChannel = [&]() -> float {
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                // A byte divided by 255 comes back to a whole number or just beside it when
                // multiplied by 255, which is where truncation is most sensitive.
                return std::uniform_int_distribution<int>(0, 255)(rng) / 255.0f;
            case 1:
                return randomFloat();  // out of range too: clamped
            default:
                return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        }
    };
    // Random tags: valid UTF-8 (as every parsed document holds) with controls, quotes, backslashes, NULs,
    // CJK and astral characters.
    auto randomTag = [&]() -> std::string {
        // The length counts code points, not bytes: twelve of them can take up to 48 bytes.
        std::string tag;
        const int length = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int i = 0; i < length; ++i) {
            std::uint32_t cp;
            // The four ranges match the UTF-8 lengths of one to four bytes. Choosing the range
            // first gives each length an equal share; a single draw over all code points would
            // hardly ever produce ASCII.
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
                case 0:
                    cp = std::uniform_int_distribution<std::uint32_t>(0, 0x7F)(rng);
                    break;
                case 1:
                    cp = std::uniform_int_distribution<std::uint32_t>(0x80, 0x7FF)(rng);
                    break;
                case 2:
                    // D800 to DFFF are surrogates, which have no valid UTF-8 form, so they are
                    // drawn again.
                    do {
                        cp = std::uniform_int_distribution<std::uint32_t>(0x800, 0xFFFF)(rng);
                    } while (cp >= 0xD800 && cp <= 0xDFFF);
                    break;
                default:
                    cp = std::uniform_int_distribution<std::uint32_t>(0x10000, 0x10FFFF)(rng);
                    break;
            }
            if (cp < 0x80) {
                tag.push_back(static_cast<char>(cp));
            } else if (cp < 0x800) {
                // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
                tag.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                tag.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                // Three bytes carry 4 + 6 + 6 bits: U+30BF becomes E3 82 BF.
                tag.push_back(static_cast<char>(0xE0 | (cp >> 12)));
                tag.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                tag.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            } else {
                // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
                tag.push_back(static_cast<char>(0xF0 | (cp >> 18)));
                tag.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
                tag.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                tag.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            }
        }
        return tag;
    };
    // Ten tags, matching the index range 0 to 9 used below. The last one passes its length because
    // a plain literal would end at the embedded NUL and lose the "b".
    const std::string tags[] = {"",     "Ball1",     "Ball2",    "Ball3",      "Ball4",
                                "Wall", "LineGroup", "Untagged", "タグ\"\\\n", std::string("a\0b", 3)};
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };

    for (int iteration = 0; iteration < 1000; ++iteration) {
        // The length can be 0, so the empty parameter object is written and read as well.
        std::vector<float> parameter(std::uniform_int_distribution<int>(0, 30)(rng));
        for (float& p : parameter) p = randomFloat();
        // Every fifth round takes all 32 bits, which brings in negative and very large ids; the
        // others stay between 1 and 6.
        const std::int32_t id = iteration % 5 == 0 ? static_cast<std::int32_t>(rng())
                                                   : std::uniform_int_distribution<int>(1, 6)(rng);
        // The order in which a compiler evaluates these arguments is not specified, so the same
        // seed may fill the fields differently elsewhere. The checks compare with this record and
        // do not depend on it. Odd rounds pick a listed tag, even rounds a random one.
        const ObjectVO record(
            id, randomFloat(), randomFloat(), randomFloat(), randomFloat(), randomFloat(), randomFloat(),
            randomFloat(), randomFloat(), randomFloat(), randomChannel(), randomChannel(), randomChannel(),
            randomChannel(), parameter,
            iteration % 2 ? tags[std::uniform_int_distribution<int>(0, 9)(rng)] : randomTag());

        // Through the text form, as documents are stored.
        const std::string text = JsonToObjectUtil::ObjectVOToJson(record).dump();
        const auto back = JsonToObjectUtil::JsonToObjectVO(Json::parse(text));
        // Prints the text on failure, which is enough to repeat the read without the generator.
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->Id, record.Id);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_EQ(bits(back->Position[axis]), bits(record.Position[axis])) << text;
            ASSERT_EQ(bits(back->Rotation[axis]), bits(record.Rotation[axis])) << text;
            ASSERT_EQ(bits(back->Scale[axis]), bits(record.Scale[axis])) << text;
        }
        // Fatal, because the loop below indexes both lists by the length of the original.
        ASSERT_EQ(back->Parameter.size(), record.Parameter.size());
        for (std::size_t i = 0; i < record.Parameter.size(); ++i)
            ASSERT_EQ(bits(back->Parameter[i]), bits(record.Parameter[i])) << text;
        EXPECT_EQ(back->Tag, record.Tag);
        // The expected colour goes through the same byte conversion as the writer's truncation,
        // then back by / 255. Alpha is 1 whatever the record held.
        EXPECT_EQ(back->Color,
                  lf::Color(TQUtil::ToByte(record.Color.r) / 255.0f, TQUtil::ToByte(record.Color.g) / 255.0f,
                            TQUtil::ToByte(record.Color.b) / 255.0f, 1.0f))
            << text;
    }
}

}  // namespace
