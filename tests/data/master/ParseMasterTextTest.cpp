// Unscrambling of master file texts and reading of the document's "gameMaster" object.
#include <gtest/gtest.h>

#include <string>

#include "data/master/TQParseManager.h"
#include "data/master/TQTimeUtil.h"

namespace {

// Pins down the text layer between a downloaded master file and its tables. Scramble and
// Unscramble mask each UTF-16 code unit with 0x5C, so applying the mask twice gives the text back,
// and ReadGameMaster parses the unmasked text and hands out its "gameMaster" object or throws
// MasterFileError. The last test covers server time replies, where a bad reply must leave the
// shared clock offset untouched. The tests call static functions only, so they need no database
// and no frame loop.
struct ScrambleCase {
    const char* Name;
    std::string Plain;
};

class ParseScrambleRoundTrip : public ::testing::TestWithParam<ScrambleCase> {};

TEST_P(ParseScrambleRoundTrip, ScrambledTextReadsBackAndDiffersFromThePlainText) {
    const std::string& plain = GetParam().Plain;
    const std::string scrambled = TQParseManager::Scramble(plain);
    // Empty text has no code unit to mask, so it scrambles to itself and can only be checked for
    // the round trip.
    if (!plain.empty()) {
        EXPECT_NE(scrambled, plain);
    }
    EXPECT_EQ(TQParseManager::Unscramble(scrambled), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseScrambleRoundTrip,
    ::testing::Values(ScrambleCase{"Empty", ""}, ScrambleCase{"Ascii", R"({"gameMaster":{"level":[]}})"},
                      ScrambleCase{"Latin1", "caf\xC3\xA9 \xC3\xBF"},                    // é ÿ (2 bytes)
                      ScrambleCase{"Japanese", "\xE3\x81\x82\xE3\x82\xA2\xE6\xBC\xA2"},  // あア漢
                      ScrambleCase{"Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},    // 한국어
                      ScrambleCase{"Emoji", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"}),       // U+1F600, U+10FFFF
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseScramble, EachUtf16CodeUnitIsCombinedWithTheMask) {
    // 'a' (0x61) ^ 0x5C = 0x3D '='; U+00E9 ^ 0x5C = U+00B5; U+3042 ^ 0x5C = U+301E.
    EXPECT_EQ(TQParseManager::Unscramble("a"), "=");
    EXPECT_EQ(TQParseManager::Unscramble("\xC3\xA9"), "\xC2\xB5");
    EXPECT_EQ(TQParseManager::Unscramble("\xE3\x81\x82"), "\xE3\x80\x9E");
    // U+1F600 is the pair D83D DE00; masked D861 DE5C, which is U+2865C.
    EXPECT_EQ(TQParseManager::Unscramble("\xF0\x9F\x98\x80"), "\xF0\xA8\x99\x9C");
}

TEST(ParseScramble, InvalidUtf8BecomesReplacementCharacters) {
    // A lone continuation byte, a truncated three-byte sequence and an overlong form each decode to
    // U+FFFD, which is then masked (U+FFA1), and decoding resumes after them.
    const std::string masked = "\xEF\xBE\xA1";
    EXPECT_EQ(TQParseManager::Unscramble("\x80"), masked);
    // E3 81 is a valid start of a three-byte sequence, so the two bytes together count as one
    // error and give one replacement character.
    EXPECT_EQ(TQParseManager::Unscramble("\xE3\x81"), masked);
    EXPECT_EQ(TQParseManager::Unscramble(std::string("\xE3\x81") + "a"), masked + "=");
    // C0 can never begin a sequence, so it and the AF after it are separate errors. In the same
    // way A0 may not follow ED below, which makes three errors out of three bytes.
    EXPECT_EQ(TQParseManager::Unscramble("\xC0\xAF"), masked + masked);
    EXPECT_EQ(TQParseManager::Unscramble("\xED\xA0\x80"), masked + masked + masked);  // a UTF-8 surrogate
}

struct BadDocumentCase {
    const char* Name;
    const char* Json;
};

class ParseReadGameMasterRefuses : public ::testing::TestWithParam<BadDocumentCase> {};

// A missing object has to surface as an exception, not as an empty object, which would look like a
// valid file with no tables.
TEST_P(ParseReadGameMasterRefuses, DocumentsWithoutAGameMasterObject) {
    EXPECT_THROW(TQParseManager::ReadGameMaster(GetParam().Json), MasterFileError);
}

INSTANTIATE_TEST_SUITE_P(Documents, ParseReadGameMasterRefuses,
                         ::testing::Values(BadDocumentCase{"Empty", ""},
                                           BadDocumentCase{"NotJson", "{\"gameMaster\":"},
                                           BadDocumentCase{"Array", "[1,2]"},
                                           BadDocumentCase{"Missing", "{\"game\":{}}"},
                                           BadDocumentCase{"Null", "{\"gameMaster\":null}"},
                                           BadDocumentCase{"ArrayMember", "{\"gameMaster\":[]}"},
                                           BadDocumentCase{"TopLevelNull", "null"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseReadGameMaster, KeepsTheTablesInDocumentOrder) {
    const auto gameMaster =
        TQParseManager::ReadGameMaster(R"({"other":1,"gameMaster":{"word":[],"level":[],"bank":[]}})");
    std::vector<std::string> names;
    for (const auto& item : gameMaster.items()) names.push_back(item.key());
    // The names are in neither ascending nor descending order, so a parser that sorts its keys
    // would give bank, level, word and fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"word", "level", "bank"}));
}

}  // namespace

namespace {

TEST(ParseServerTime, AReplyThatCannotBeDecodedChangesNothingAndCallsNothing) {
    const std::int64_t before = TQTimeUtil::DiffTimeFromServer;
    int calls = 0;
    // The replies fail at different depths: no text, no JSON, no "st", an "st" that does not
    // decode, and JSON that is not an object. A readable "mn" alone is not enough to reach the
    // callback.
    for (const char* reply : {"", "not json", R"({"mn":false})", R"({"st":"%%%","mn":false})", "null"}) {
        EXPECT_FALSE(TQParseManager::ParseServerTimeData(reply, [&](bool) { ++calls; })) << reply;
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(TQTimeUtil::DiffTimeFromServer, before);
}

}  // namespace
