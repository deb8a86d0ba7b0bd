// The fixed scene names, built-in texts and global constants other code and stored data rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "util/GlobalParameter.h"
#include "util/GlobalSceneName.h"
#include "data/entities/LanguageType.h"
#include "util/GlobalWord.h"

// Pins exact values of constants and built-in texts, then checks how a text is picked by language
// and how the language is derived from the locale variables of the process. The texts are compared
// whole, line breaks included, so rewording one means changing it here too. The locale test
// changes the environment shared by the whole process and puts it back at the end.
TEST(GlobalConstantsTest, SceneNamesWordsAndParameters) {
    EXPECT_EQ(GlobalSceneName::Loading, "Loading");
    EXPECT_EQ(GlobalSceneName::Title, "Title");
    EXPECT_EQ(GlobalSceneName::StageSelect, "StageSelect");
    EXPECT_EQ(GlobalSceneName::InGame, "InGame");

    EXPECT_EQ(GlobalWord::MasterNull, "null");
    EXPECT_EQ(GlobalWord::ForceUpdateWord, "Please update this app\nin store.");
    EXPECT_EQ(GlobalWord::ForceUpdateBtnWord, "Store");
    EXPECT_EQ(GlobalWord::FailDownloadMasterdataWord, "Network is unstable...");
    EXPECT_EQ(GlobalWord::FailDownloadMasterdataBtnWord, "RETRY");

    EXPECT_EQ(GlobalParameter::TimeOutSeconds, 10);
    EXPECT_FLOAT_EQ(GlobalParameter::ScreenSize.x, 640.0f);
    EXPECT_FLOAT_EQ(GlobalParameter::ScreenSize.y, 1136.0f);
}

// The built-in texts of the database troubles come in the five languages, chosen by the system's locale
// before the player has picked one.
TEST(GlobalConstantsTest, BuiltInTextsFollowTheSystemLocale) {
    EXPECT_EQ(GlobalWord::In(GlobalWord::DataInUseWord, static_cast<int>(LanguageType::En)),
              "The game's data is in use by another program");
    EXPECT_EQ(GlobalWord::In(GlobalWord::NoDiskSpaceWord, static_cast<int>(LanguageType::En)),
              "Not enough disk space");
    EXPECT_EQ(GlobalWord::In(GlobalWord::NoDiskSpaceWord, static_cast<int>(LanguageType::Max)),
              "Not enough disk space")
        << "a value outside the five languages reads English";
    // Compares each pair of languages once within a text, as M starts after L: five languages give
    // ten pairs. A translation left as a copy of another fails here.
    for (const GlobalWord::Texts* Text : {&GlobalWord::DataInUseWord, &GlobalWord::NoDiskSpaceWord,
                                          &GlobalWord::DataNotWritableWord, &GlobalWord::DataSetAsideWord,
                                          &GlobalWord::DataSetAsideNoteWord})
        for (std::size_t L = 0; L < Text->size(); ++L)
            for (std::size_t M = L + 1; M < Text->size(); ++M)
                EXPECT_STRNE((*Text)[L], (*Text)[M]) << "every language has its own text";

    struct Case {
        const char* LcAll;
        const char* Lang;
        LanguageType Expected;
    };
    // For Chinese the region decides: TW and HK give traditional, CN and SG simplified, with or
    // without an encoding suffix. Other languages, "C" and an empty locale fall back to English.
    const Case Cases[] = {
        {"", "ja_JP.UTF-8", LanguageType::Ja},     {"", "ko_KR.UTF-8", LanguageType::Ko},
        {"", "zh_TW.UTF-8", LanguageType::ZhHant}, {"", "zh_HK", LanguageType::ZhHant},
        {"", "zh_CN.UTF-8", LanguageType::ZhHans}, {"", "zh_SG", LanguageType::ZhHans},
        {"", "en_GB.UTF-8", LanguageType::En},     {"", "de_DE.UTF-8", LanguageType::En},
        {"", "C", LanguageType::En},               {"", "", LanguageType::En},
        {"ko_KR.UTF-8", "ja_JP.UTF-8", LanguageType::Ko},  // LC_ALL wins over LANG
    };
    const char* Saved[] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // The values are copied because setenv may invalidate the pointers getenv returned. From here
    // on Saved only tells whether a variable was set.
    const std::string Keep[] = {Saved[0] ? Saved[0] : "", Saved[1] ? Saved[1] : "", Saved[2] ? Saved[2] : ""};
    ::unsetenv("LC_MESSAGES");
    // LC_MESSAGES is removed first because it ranks above LANG and could hide the value under
    // test. An empty LC_ALL counts as not set, so LANG decides in those rows.
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.LcAll) + " / " + C.Lang);
        ::setenv("LC_ALL", C.LcAll, 1);
        ::setenv("LANG", C.Lang, 1);
        // EXPECT rather than ASSERT keeps the loop going after a mismatch, so the restoring below
        // is still reached.
        EXPECT_EQ(GlobalWord::SystemLanguage(), static_cast<int>(C.Expected));
    }
    const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // A variable that was unset is unset again rather than left empty, so later tests in this
    // process see the environment as it was.
    for (int I = 0; I < 3; ++I) {
        if (Saved[I])
            ::setenv(Names[I], Keep[I].c_str(), 1);
        else
            ::unsetenv(Names[I]);
    }
}
