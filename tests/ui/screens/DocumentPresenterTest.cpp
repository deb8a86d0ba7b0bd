// The documents read inside the game: the licences gathered from the Debian copyright files at build time
// and the privacy policy in the player's language, reached from the settings (and left by Escape); and the
// message a player gets when a web page cannot be opened.
#include "ui/screens/DocumentPresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/UrlOpener.h"
#include "platform/io/Paths.h"
#include "platform/ui/Graphic.h"
#include "scenes/DocumentScene.h"
#include "scenes/SettingScene.h"
#include "support/RunProgram.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/PopupCommon.h"
#include "ui/screens/LinkOpener.h"
#include "ui/screens/SettingPresenter.h"

namespace {

// The tests go from plain text to the running screens: first the splitting of a text into
// paragraphs, then the reading of licence sections through an index file, then the document screen
// reached from the settings, and last the message for a failed link. The text tests call static
// functions and need no scene. The screen tests use the build's resource folder and find the
// current presenter again after each scene change. The opener's launcher and name are static
// settings, so a change to them lasts until it is set again.
TEST(DocumentText, ParagraphsSplitAtBlankLinesAndDebianDots) {
    // A line holding only spaces counts as blank, and so does the lone dot that Debian files use
    // for an empty line. Runs of blank lines give no empty paragraphs, carriage returns are
    // dropped, and a kept line keeps its leading space, as in " More". Empty text gives an empty
    // list.
    const struct {
        const char* Text;
        std::vector<std::string> Expected;
    } cases[] = {
        {"one\ntwo\n\nthree", {"one\ntwo", "three"}},
        {"\n\n  \nonly\n\n\n", {"only"}},
        {"Files: *\nCopyright: 2020 A\n .\n More\r\n\r\nLicense: Zlib",
         {"Files: *\nCopyright: 2020 A", " More", "License: Zlib"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(DocumentPresenter::Paragraphs(c.Text), c.Expected) << c.Text;
}

// The build gathered a copyright text for every library and font the game uses from Debian.
TEST(DocumentText, TheBuildGathersTheLicencesOfTheLibrariesAndFonts) {
    const auto sections = DocumentPresenter::LoadLicences(LINEFUSE_BINARY_DIR "/resources");
    std::string names;
    for (const auto& s : sections) {
        names += s.Heading + "\n";
        ASSERT_FALSE(s.Paragraphs.empty()) << s.Heading;
    }
    // "SDL2 " ends in a space so that the heading of SDL2_ttf cannot stand in for SDL2 itself.
    for (const char* expected : {"SDL2 ", "SDL2_ttf", "Box2D", "SQLCipher", "OpenSSL", "libzip",
                                 "nlohmann::json", "cpp-httplib", "Noto Sans CJK"})
        EXPECT_NE(names.find(expected), std::string::npos) << expected << " in\n" << names;
    // Each text is its package's own copyright file.
    for (const auto& s : sections) {
        // rfind with position 0 can match only at the start, which makes it a prefix test; the
        // heading goes on with the package name.
        if (s.Heading.rfind("Box2D", 0) != 0) continue;
        std::string all;
        for (const auto& p : s.Paragraphs) all += p + "\n";
        EXPECT_NE(all.find("Copyright"), std::string::npos);
        EXPECT_NE(all.find("Erin Catto"), std::string::npos);
    }
}

TEST(DocumentText, AnIndexEntryOutsideTheFolderIsNotRead) {
    lf::testing::ScratchDir dir;
    std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "Licences");
    // This file really exists one level above the licence folder, so its absence from the result
    // shows that the path was refused, not that nothing was found there.
    std::ofstream(std::filesystem::path(dir.Path()) / "secret.txt") << "secret";
    std::ofstream(std::filesystem::path(dir.Path()) / "Licences" / "ok.txt") << "Copyright: me";
    // An index line is heading|file|package. The parent path, the absolute path and the line
    // without separators are each skipped, and reading goes on to the good entry after them, whose
    // heading is joined with its package as "Good  (pkg)".
    std::ofstream(std::filesystem::path(dir.Path()) / "Licences" / "index.txt")
        << "Evil|../secret.txt|x\nAbsolute|/etc/passwd|y\nBroken line\nGood|ok.txt|pkg\n";
    const auto sections = DocumentPresenter::LoadLicences(dir.Path());
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Heading, "Good  (pkg)");
}

class DocumentScreenTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        SettingScene::Register();
        DocumentScene::Register();
        // The screens read their texts through this process-wide path, so it is set before a scene
        // loads and reset in TearDown.
        lf::io::Paths::SetResourceDir(LINEFUSE_BINARY_DIR "/resources");
    }
    void TearDown() override {
        lf::io::Paths::SetResourceDir({});
        GamePopupFixture::TearDown();
    }
    // Both scenes name their holder "Presenter", so the component tells them apart: this gives
    // null while the document is open, and Document() gives null in the settings.
    SettingPresenter* Settings() {
        lf::SceneObject* o = lf::SceneObject::Find("Presenter");
        return o ? o->GetComponent<SettingPresenter>() : nullptr;
    }
    DocumentPresenter* Document() {
        lf::SceneObject* o = lf::SceneObject::Find("Presenter");
        return o ? o->GetComponent<DocumentPresenter>() : nullptr;
    }
    // Only labels below Content are gathered, which leaves out the screen's title; without a
    // document on screen the list is empty.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        if (DocumentPresenter* d = Document())
            for (lf::ui::Label* l : d->Content->GetComponentsInChildren<lf::ui::Label>())
                out.push_back(l->GetText());
        return out;
    }
    // The key is held for one frame so that the press is seen, then released so that a later call
    // counts as a new press. The three frames after it give the scene change time to finish.
    void Escape() {
        Driver().PressKey(lf::Key::Escape);
        Step();
        Driver().ReleaseKey(lf::Key::Escape);
        Step(3);
    }
};

TEST_F(DocumentScreenTest, TheSettingsOpenTheLicencesAndThePolicyInsideTheGame) {
    // The language is set before the scene loads, and the title and the policy are then checked in
    // that language.
    SetLanguage(4);  // Korean
    lf::SceneManager::LoadScene(SettingScene::Name);
    Step(3);
    ASSERT_NE(Settings(), nullptr);
    TapOn(Settings()->BtnLicense.Get());
    Step(3);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "Document");
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->TitleText->GetText(),
              "\xEB\x9D\xBC\xEC\x9D\xB4\xEC\x84\xA0\xEC\x8A\xA4");  // 라이선스
    const auto licences = Texts();
    EXPECT_GT(licences.size(), 30u);
    // Headings and paragraphs are labels in the same list, so a licence is found by a label that
    // starts with its name.
    EXPECT_NE(std::find_if(licences.begin(), licences.end(),
                           [](const std::string& t) { return t.rfind("Box2D", 0) == 0; }),
              licences.end());
    EXPECT_TRUE(OpenedUrls.empty()) << "nothing was handed to a browser";
    Escape();
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), SettingScene::Name);

    TapOn(Settings()->BtnPolicy.Get());
    Step(3);
    ASSERT_NE(Document(), nullptr);
    const auto policy = Texts();
    ASSERT_GE(policy.size(), 5u);
    EXPECT_EQ(policy.front().rfind("Linefuse(", 0), 0u) << policy.front();  // the Korean policy
    EXPECT_TRUE(OpenedUrls.empty());
    // The policy is left by the on-screen button and the licences by Escape; both must lead to the
    // settings.
    TapOn(Document()->BtnBack.Get());
    Step(3);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), SettingScene::Name);
}

// A page that cannot be opened (no opener, an opener that fails, an address it refuses) is said so, with
// the address; one that opens shows nothing.
TEST_F(DocumentScreenTest, AnAddressThatCannotBeOpenedShowsAMessageWithTheAddress) {
    SetLanguage(1);
    EXPECT_TRUE(LinkOpener::Open("https://linefuse.example/review"));
    Step(3);
    EXPECT_EQ(LinkOpener::OpenMessage(), nullptr);

    // A launcher that returns false stands for any failed start, so the message can be tested
    // without running a program.
    lf::app::UrlOpener::SetLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(LinkOpener::Open("https://linefuse.example/review"));
    Step(20);
    PopupCommon* message = LinkOpener::OpenMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Title()->GetText(), "The page could not be opened");
    EXPECT_NE(message->Description()->GetText().find("https://linefuse.example/review"), std::string::npos);
    TapOn(message->CloseButton());
    Step(30);
    EXPECT_EQ(LinkOpener::OpenMessage(), nullptr);

    // The real opener: missing from PATH, and one that exits with a failure.
    lf::app::UrlOpener::SetLauncher(nullptr);
    // The first name cannot be started at all. The second is the standard Unix command that starts
    // normally and exits with status 1, so Open must look at the exit status as well as at the
    // launch.
    for (const char* opener : {"linefuse-no-such-opener", "false"}) {
        lf::app::UrlOpener::SetOpenerName(opener);
        EXPECT_FALSE(LinkOpener::Open("https://linefuse.example/privacy")) << opener;
        Step(20);
        ASSERT_NE(LinkOpener::OpenMessage(), nullptr) << opener;
        // The message is removed before the next round; otherwise the one left from the first
        // opener would satisfy the check for the second.
        lf::SceneObject::Destroy(LinkOpener::OpenMessage()->newCanvas.Get());
        Step(2);
    }
    // The opener's name outlives this test, so it is set back from the failing command for
    // whatever runs next.
    lf::app::UrlOpener::SetOpenerName("xdg-open");
}

}  // namespace
