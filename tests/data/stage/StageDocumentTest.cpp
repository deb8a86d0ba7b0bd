// StageDocument: a stage document read once into the records stage building takes as they are.
#include "data/stage/StageDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/stage/JsonToObjectUtil.h"
#include "platform/scene/Tags.h"

namespace {

using Json = lf::Json;

// Builds the text of one entry with a chosen id, tag and number of parameters. The members are
// named "0" up to Params - 1 and all hold "1"; with Params 0 the object is empty.
std::string Entry(const std::string& Id, const std::string& Tag, int Params) {
    std::string Parameter;
    for (int I = 0; I < Params; ++I) Parameter += (I ? ", " : "") + ("\"" + std::to_string(I) + "\": \"1\"");
    // The id text starts at offset 8, right after the opening {"id": " characters. Another test
    // replaces the character at that position, so changing the start of this literal breaks it.
    return R"({"id": ")" + Id + R"(", "inspector": {"position": {"x": "1", "y": "2", "z": "0"},
      "rotation": {"x": "0", "y": "0", "z": "30"}, "scale": {"x": "0.5", "y": "0.5", "z": "1"},
      "color": "FF7F00", "tag": ")" +
           Tag + R"("}, "parameter": {)" + Parameter + "}}";
}

// The expected values come from JsonToObjectUtil itself, so this test checks that StageDocument
// passes the reader's records on in order and leaves the number rules to the other tests.
TEST(StageDocumentTest, ReadsEveryListInDocumentOrderIntoTheReadersRecords) {
    // The hints stand first in the text and a member that is no list stands last: lists are found
    // by name, so their order in the document does not matter.
    const Json Doc = JsonToObjectUtil::ParseDocument(
        R"({"hints": [)" + Entry("1", "", 2) + R"(], "colors": [)" + Entry("1", "Ball1", 0) + "," +
        Entry("3", "Ball2", 0) + R"(], "gimmicks": [)" + Entry("2", "Wall", 4) + R"(], "extra": 1})");
    const StageDocument D = StageDocument::Read(Doc);
    // Fatal, because the loop and the last lines index these lists.
    ASSERT_EQ(D.Colors.size(), 2u);
    ASSERT_EQ(D.Gimmicks.size(), 1u);
    ASSERT_EQ(D.Hints.size(), 1u);
    EXPECT_TRUE(D.Refused.empty());
    const std::vector<Json> Colors = JsonToObjectUtil::GetJsonObjects(Doc, "colors");
    for (std::size_t I = 0; I < Colors.size(); ++I) {
        const auto Expected = JsonToObjectUtil::JsonToObjectVO(Colors[I]);
        ASSERT_TRUE(Expected);
        EXPECT_EQ(D.Colors[I].Id, Expected->Id);
        EXPECT_EQ(D.Colors[I].Tag, Expected->Tag);
        EXPECT_EQ(D.Colors[I].Position, Expected->Position);
        EXPECT_EQ(D.Colors[I].Rotation, Expected->Rotation);
        EXPECT_EQ(D.Colors[I].Scale, Expected->Scale);
        EXPECT_EQ(D.Colors[I].Parameter, Expected->Parameter);
    }
    EXPECT_EQ(D.Colors[1].Tag, "Ball2");
    EXPECT_EQ(D.Gimmicks[0].Parameter.size(), 4u);
}

// Each case puts an entry behind one that is refused for certain, so it also shows that a refusal
// does not stop the rest of the list from being read.
TEST(StageDocumentTest, EntriesThatCannotBeReadOrBuiltAreLeftOutAndNamed) {
    struct Case {
        const char* List;
        std::string Entry;
        const char* Reason;  // "" when the entry is kept
    };
    // The id is judged per list: 4 is unknown among the colors but kept among the gimmicks, and 2
    // is a gimmick but not a hint. Parameter counts depend on the kind as well: gimmick 5 is
    // refused with 19 and kept with 27.
    const std::vector<Case> Cases = {
        {"colors", Entry("1", "Ball1", 0), ""},
        {"colors", R"({"id": 1, "inspector": {}})", "not a readable entry"},
        {"colors", Entry("4", "Ball1", 0), "unknown kind 4"},
        {"colors", Entry("1", "Ball7", 0), "tag 'Ball7' is not defined"},
        {"gimmicks", Entry("2", "Wall", 3), "MoveBlock reads 4 parameters but has 3"},
        {"gimmicks", Entry("4", "", 5), ""},
        {"gimmicks", Entry("5", "Wall", 19), "Cup with 19 parameters"},
        {"gimmicks", Entry("5", "Wall", 27), ""},
        {"gimmicks", Entry("6", "Untagged", 2), "BeltConveyorHook reads 3 parameters but has 2"},
        {"hints", Entry("1", "", 1), "HintLine reads 2 parameters but has 1"},
        {"hints", Entry("2", "", 2), "unknown kind 2"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.List) + " " + C.Entry);
        const StageDocument D = StageDocument::Read(
            JsonToObjectUtil::ParseDocument("{\"" + std::string(C.List) + "\": [" +
                                            Entry("1", "", 0).replace(8, 1, "9") + "," + C.Entry + "]}"));
        // The first entry (kind 9) is refused in every list; the second is the case.
        ASSERT_GE(D.Refused.size(), 1u);
        // Index is the position in the source list, not among the kept entries. That is why the
        // second entry below is still reported as 1 although nothing before it was kept.
        EXPECT_EQ(D.Refused[0].Index, 0u);
        // The document holds a single list, so the sum over all three is 1 or 0 and the check
        // needs no branch per list.
        const std::size_t Kept = D.Colors.size() + D.Gimmicks.size() + D.Hints.size();
        if (std::string(C.Reason).empty()) {
            EXPECT_EQ(Kept, 1u);
            EXPECT_EQ(D.Refused.size(), 1u);
        } else {
            EXPECT_EQ(Kept, 0u);
            ASSERT_EQ(D.Refused.size(), 2u);
            EXPECT_EQ(D.Refused[1].List, C.List);
            EXPECT_EQ(D.Refused[1].Index, 1u);
            // Looks for a part of the message, so the table can leave out surrounding words.
            EXPECT_NE(D.Refused[1].Reason.find(C.Reason), std::string::npos) << D.Refused[1].Reason;
        }
    }
}

// Registered tags belong to the whole process, so the outcome depends on what ran before; hence
// the skip when Ball3 is already known.
TEST(StageDocumentTest, FixedTagsNeedNoRegistrationAndOtherTagsNeedTheScenesSet) {
    // CTest runs each test in a process of its own, where nothing has registered the piece groups yet.
    if (lf::Tags::IsRegistered("Ball3")) GTEST_SKIP() << "another test in this process registered the tags";
    // Ball3 and Wall have to pass without any registration, while Crate is known only once a scene
    // has registered it.
    const Json Doc = JsonToObjectUtil::ParseDocument(R"({"colors": [)" + Entry("1", "Ball3", 0) + R"(],
        "gimmicks": [)" + Entry("1", "Wall", 0) + "," +
                                                     Entry("1", "Crate", 0) + "]}");
    StageDocument D = StageDocument::Read(Doc);
    EXPECT_EQ(D.Colors.size(), 1u);
    EXPECT_EQ(D.Gimmicks.size(), 1u);
    ASSERT_EQ(D.Refused.size(), 1u);
    EXPECT_EQ(D.Refused[0].Reason, "tag 'Crate' is not defined");
    // Nothing in this test takes the registration back, so tests that run later in the same
    // process find Crate defined.
    lf::Tags::Register("Crate");
    // Tags are checked while reading, so the same document has to be read again before the refused
    // entry appears.
    D = StageDocument::Read(Doc);
    EXPECT_EQ(D.Gimmicks.size(), 2u);
    EXPECT_TRUE(D.Refused.empty());
}

// Each text takes the same two steps, stored text to document text and then parsing, so "0"
// arrives as an empty object and broken text as a document without lists.
TEST(StageDocumentTest, TextsWithoutListsHoldNoRecords) {
    for (const char* Text : {"0", "{}", "[]", "not json", R"({"colors": {}})", R"({"colors": 3})"}) {
        SCOPED_TRACE(Text);
        const StageDocument D = StageDocument::Read(
            JsonToObjectUtil::ParseDocument(JsonToObjectUtil::StoredTextToDocumentText(Text)));
        EXPECT_TRUE(D.Colors.empty() && D.Gimmicks.empty() && D.Hints.empty());
    }
}

}  // namespace
