// The interface language: a locale name chooses the first language, and applying a language switches the
// font face text is set in.
#include "services/DisplayLanguage.h"

#include <gtest/gtest.h>

#include "platform/app/AppInfo.h"
#include "platform/render/Font.h"
#include "support/ScopedEnv.h"

namespace {

using lf::testing::ScopedEnv;

TEST(DisplayLanguage, TheLocaleChoosesTheLanguage) {
    // The language code is compared as a whole and without regard to case, so "KO_kr" is Korean
    // while "jam" and "kok" fall back to English. Chinese is traditional for TW, HK, MO or an
    // explicit Hant, and simplified in the other rows.
    const struct {
        const char* Locale;
        LanguageType Expected;
    } cases[] = {
        {"ja_JP.UTF-8", LanguageType::Ja},  {"ja", LanguageType::Ja},
        {"en_US.UTF-8", LanguageType::En},  {"en_GB", LanguageType::En},
        {"zh_TW.UTF-8", LanguageType::ZhHant}, {"zh_HK.Big5-HKSCS", LanguageType::ZhHant},
        {"zh_MO", LanguageType::ZhHant},    {"zh-Hant-SG", LanguageType::ZhHant},
        {"zh_CN.UTF-8", LanguageType::ZhHans}, {"zh_SG.GB2312", LanguageType::ZhHans},
        {"zh", LanguageType::ZhHans},       {"zh-Hans", LanguageType::ZhHans},
        {"ko_KR.UTF-8", LanguageType::Ko},  {"KO_kr", LanguageType::Ko},
        {"fr_FR.UTF-8", LanguageType::En},  {"de_DE@euro", LanguageType::En},
        {"C", LanguageType::En},            {"C.UTF-8", LanguageType::En},
        {"POSIX", LanguageType::En},        {"", LanguageType::En},
        {"jam_JM", LanguageType::En},       {"kok_IN", LanguageType::En},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayLanguage::FromLocale(c.Locale), c.Expected) << '"' << c.Locale << '"';
}

TEST(DisplayLanguage, TheSystemLocaleIsTheFirstSetOfLcAllLcMessagesAndLang) {
    {
        // Each variable names a different language, so the result tells which one was read.
        ScopedEnv all("LC_ALL", "ko_KR.UTF-8"), messages("LC_MESSAGES", "ja_JP.UTF-8"), lang("LANG", "zh_TW");
        EXPECT_EQ(lf::app::SystemLocale(), "ko_KR.UTF-8");
        EXPECT_EQ(DisplayLanguage::FromSystem(), LanguageType::Ko);
    }
    {
        // An empty value counts as not set, and the next variable decides.
        ScopedEnv all("LC_ALL", ""), messages("LC_MESSAGES", "ja_JP.UTF-8"), lang("LANG", "zh_TW");
        EXPECT_EQ(DisplayLanguage::FromSystem(), LanguageType::Ja);
    }
    {
        ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "zh_TW.UTF-8");
        EXPECT_EQ(DisplayLanguage::FromSystem(), LanguageType::ZhHant);
    }
    {
        // With none of the three set the locale is empty, which leads to English.
        ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
        EXPECT_EQ(lf::app::SystemLocale(), "");
        EXPECT_EQ(DisplayLanguage::FromSystem(), LanguageType::En);
    }
}

TEST(DisplayLanguage, ApplyingALanguageSetsTheFontFace) {
    // The face language is global, so it is saved here and put back at the end for the tests that
    // follow.
    const lf::TextLanguage before = lf::Font::CurrentLanguage();
    for (int lang : {0, 1, 2, 3, 4}) {
        DisplayLanguage::Apply(lang);
        // The language number is compared directly with the font's own enum, so both must keep the
        // same numbering from 0 to 4.
        EXPECT_EQ(static_cast<int>(lf::Font::CurrentLanguage()), lang);
    }
    // A number outside that range, such as 7, falls back to English.
    DisplayLanguage::Apply(7);
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::En);
    DisplayLanguage::Apply(-1);
    EXPECT_EQ(lf::Font::CurrentLanguage(), lf::TextLanguage::En);
    lf::Font::SetCurrentLanguage(before);
}

}  // namespace
