// The loading screen's own lines: every phase and file has a line in each of the five languages, each
// language its own, and a number outside the languages reads as English.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/master/DownloadTypes.h"
#include "scenes/LoadingScene.h"

namespace {

// Checks the loading screen's texts by calling the LoadingView functions directly, with no scene
// built. A table pairs a label for failure messages with a function from language number to text,
// so status lines, the tagline and the maintenance heading go through the same loop. For each row
// the test collects the texts of languages 0 to 4, compares them, and then tries numbers outside
// that range. Two exact status texts are checked after the loop.
struct Line {
    const char* Name;
    std::string (*Text)(int Language);
};

std::string Status(int Phase, const char* Name, int Language) {
    return LoadingView::StatusText(Phase, Name, Language);
}

// The lambdas capture nothing, so they convert to the plain function pointer in Text. That
// conversion needs a return type of exactly std::string, hence the explicit wraps in the last four
// rows.
const Line kLines[] = {
    {"connecting", [](int L) { return Status(0, "loading", L); }},
    {"version", [](int L) { return Status(static_cast<int>(DownloadTypes::Version), "loading", L); }},
    {"game", [](int L) { return Status(static_cast<int>(DownloadTypes::Game), "loading", L); }},
    {"stage", [](int L) { return Status(static_cast<int>(DownloadTypes::Stage), "loading", L); }},
    {"network", [](int L) { return Status(0, "network", L); }},
    {"serverTime", [](int L) { return Status(0, "serverTime", L); }},
    {"unreadable", [](int L) { return Status(0, "unreadable", L); }},
    {"forceUpdate", [](int L) { return Status(0, "forceUpdate", L); }},
    {"ready", [](int L) { return Status(0, "ready", L); }},
    {"preparing", [](int L) { return std::string(LoadingView::StatusTextBetweenFiles(true, L)); }},
    {"waiting", [](int L) { return std::string(LoadingView::StatusTextBetweenFiles(false, L)); }},
    {"tagline", [](int L) { return std::string(LoadingView::Tagline(L)); }},
    {"maintenance", [](int L) { return std::string(LoadingView::MaintenanceHeading(L)); }},
};

TEST(LoadingText, EveryLineIsGivenInEachOfTheFiveLanguages) {
    for (const Line& L : kLines) {
        std::set<std::string> Seen;
        for (int Language = 0; Language < 5; ++Language) {
            const std::string Text = L.Text(Language);
            EXPECT_FALSE(Text.empty()) << L.Name << " in " << Language;
            Seen.insert(Text);
        }
        // The set drops duplicates: two languages sharing one text would leave 4 entries.
        EXPECT_EQ(Seen.size(), 5u) << L.Name << ": each language has its own line";
        // Only the English line is plain ASCII.
        for (int Language : {0, 2, 3, 4}) {
            const std::string Text = L.Text(Language);
            bool Wide = false;
            // Without the cast, a byte such as 0xE3 is negative where char is signed and would
            // never reach 0x80.
            for (char C : Text) Wide = Wide || static_cast<unsigned char>(C) >= 0x80;
            EXPECT_TRUE(Wide) << L.Name << " in " << Language << ": " << Text;
        }
        for (int Outside : {-1, 5, 99}) EXPECT_EQ(L.Text(Outside), L.Text(1)) << L.Name;
    }
    EXPECT_EQ(Status(static_cast<int>(DownloadTypes::Stage), "loading", 1), "Downloading stages...");
    EXPECT_EQ(Status(0, "maintenance", 3), "") << "the notice says it; the status line stays empty";
}

}  // namespace
