// The bounded JSON reader: the same tree as the library's reader for good input, and each limit (depth,
// members, elements, the stop flag) ends the read with a message that says where.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/io/Json.h"

namespace {

using lf::Json;
using lf::JsonReader;

std::string Nested(int Depth) {
    return std::string(static_cast<std::size_t>(Depth), '[') + std::string(static_cast<std::size_t>(Depth), ']');
}

std::string ObjectOf(int Members) {
    std::string Text = "{";
    for (int I = 0; I < Members; ++I) Text += (I ? ",\"" : "\"") + std::to_string(I) + "\":" + std::to_string(I);
    return Text + "}";
}

// ObjectOf(Members) followed by the names of its first Repeats members again.
std::string RepeatingTheFirst(int Members, int Repeats) {
    std::string Text = ObjectOf(Members);
    Text.pop_back();
    for (int I = 0; I < Repeats; ++I) Text += ",\"" + std::to_string(I) + "\":-1";
    return Text + "}";
}

TEST(JsonReader, ReadsTheSameTreeAsTheLibrary) {
    const std::string Text =
        R"({"gameMaster":{"level":[{"a":"id"},{"a":"INTEGER"},{"a":1}],"x":[true,false,null,-3,18446744073709551615,1.5e3,"\u00e9"]}})";
    auto Read = JsonReader::Parse(Text);
    ASSERT_TRUE(Read) << Read.Error();
    EXPECT_EQ(Read.Value(), Json::parse(Text));
    EXPECT_EQ(Read.Value().dump(), Json::parse(Text).dump());
    EXPECT_TRUE(Read.Value()["gameMaster"]["x"][4].is_number_unsigned());
    auto Scalar = JsonReader::Parse("  \"alone\" ");
    ASSERT_TRUE(Scalar);
    EXPECT_EQ(Scalar.Value(), "alone");
}

// Large objects are merged once they are complete: a name repeated anywhere keeps its first place and
// takes its last value, as the library's reader gives, nested values included.
TEST(JsonReader, ALargeObjectWithRepeatedNamesReadsAsTheLibraryReadsIt) {
    for (const int Members : {8, 63, 64, 65, 300, 5000}) {
        SCOPED_TRACE(Members);
        std::string Text = "{";
        for (int I = 0; I < Members; ++I) {
            if (I) Text += ",";
            // Every seventh member repeats an earlier name, some with an object or an array as the value.
            const int Name = I % 7 == 6 ? I / 3 : I;
            Text += "\"k" + std::to_string(Name) + "\":";
            Text += I % 5 == 0 ? "{\"v\":[" + std::to_string(I) + ",{\"k0\":" + std::to_string(I) + "}]}"
                               : std::to_string(I);
        }
        Text += "}";
        auto Read = JsonReader::Parse(Text);
        ASSERT_TRUE(Read) << Read.Error();
        const Json Library = Json::parse(Text);
        EXPECT_EQ(Read.Value().dump(), Library.dump());
        EXPECT_EQ(Read.Value().size(), Library.size());
        // Every name is found where the library has it.
        for (const auto& [Name, Value] : Library.items()) {
            ASSERT_TRUE(Read.Value().contains(Name)) << Name;
            EXPECT_EQ(Read.Value().at(Name), Value) << Name;
        }
        EXPECT_FALSE(Read.Value().contains("k" + std::to_string(Members)));
    }
}

struct LimitCase {
    const char* Name;
    std::string Text;
    JsonReader::Limits Limits;
    const char* Message;
};

JsonReader::Limits With(std::size_t Depth, std::size_t Members, std::size_t Elements) {
    JsonReader::Limits L;
    L.MaxDepth = Depth;
    L.MaxMembers = Members;
    L.MaxElements = Elements;
    return L;
}

TEST(JsonReader, EachLimitEndsTheReadAndSaysWhere) {
    const std::size_t Any = 1000000;
    const LimitCase Cases[] = {
        {"Depth", Nested(9), With(8, Any, Any), "containers nest deeper than 8 levels"},
        {"DepthAtTheLimit", Nested(8), With(8, Any, Any), ""},
        {"Members", R"({"doc":{"list":[{"parameter":)" + ObjectOf(11) + "}]}}", With(64, 10, Any),
         "an object at doc.list[0].parameter has more than 10 members"},
        {"MembersAtTheLimit", ObjectOf(10), With(64, 10, Any), ""},
        {"RepeatedNamesCountOnce", R"({"a":1,"a":2,"a":3,"b":4})", With(64, 2, Any), ""},
        {"RepeatedNamesCountOnceInALargeObject", RepeatingTheFirst(100, 60),
         With(64, 100, Any), ""},
        {"MembersOfALargeObject", ObjectOf(300), With(64, 299, Any), "has more than 299 members"},
        {"MembersOfALargeObjectWithRepeats", RepeatingTheFirst(300, 60),
         With(64, 299, Any), "has more than 299 members"},
        {"Elements", R"({"rows":[1,2,3,4,5,6]})", With(64, Any, 5), "an array at rows has more than 5 elements"},
        {"Syntax", R"({"a": [1, 2,, 3]})", JsonReader::Limits{}, "not valid JSON at byte 13"},
        {"Truncated", R"({"a": [1, 2)", JsonReader::Limits{}, "not valid JSON"},
        {"Empty", "", JsonReader::Limits{}, "not valid JSON"},
    };
    for (const LimitCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Read = JsonReader::Parse(C.Text, C.Limits);
        if (std::string(C.Message).empty()) {
            EXPECT_TRUE(Read) << Read.Error();
            continue;
        }
        ASSERT_FALSE(Read);
        EXPECT_NE(Read.Error().find(C.Message), std::string::npos) << Read.Error();
    }
}

std::atomic<bool> gStop{false};
bool StopAsked() {
    return gStop.load();
}

TEST(JsonReader, TheStopFlagEndsTheReadAsStopped) {
    gStop = true;
    JsonReader::Limits L;
    L.Stop = &StopAsked;
    auto Read = JsonReader::Parse(ObjectOf(100), L);
    ASSERT_FALSE(Read);
    EXPECT_EQ(Read.Error(), JsonReader::kStopped);
    gStop = false;
    EXPECT_TRUE(JsonReader::Parse(ObjectOf(100), L));
}

// Far more members than the limit: the read stops at the limit instead of building the whole object.
TEST(JsonReader, AHugeObjectIsRefusedAtTheLimit) {
    const std::string Text = ObjectOf(300000);
    auto Read = JsonReader::Parse(Text, With(16, 1000, 1000));
    ASSERT_FALSE(Read);
    EXPECT_NE(Read.Error().find("more than 1000 members"), std::string::npos) << Read.Error();
}

}  // namespace
