/*
 * Derives the built-in language from the environment: the first non-empty of three locale
 * variables decides by its lower-cased prefix, and a missing or other locale gives English.
 */
#include "core/GlobalWord.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

int GlobalWord::SystemLanguage() {
    std::string Locale;
    for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* Value = std::getenv(Name);
        if (Value && *Value) {
            Locale = Value;
            break;
        }
    }
    std::transform(Locale.begin(), Locale.end(), Locale.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    auto Number = [](LanguageType L) { return static_cast<int>(L); };
    if (Locale.rfind("ja", 0) == 0) return Number(LanguageType::Ja);
    if (Locale.rfind("ko", 0) == 0) return Number(LanguageType::Ko);
    if (Locale.rfind("zh", 0) == 0) {
        // Region or script marks choose between the two Chinese forms: zh_TW.UTF-8 is searched as
        // zh_tw.utf-8 and gives ZhHant, while zh_CN has no mark and gives ZhHans.
        for (const char* Mark : {"tw", "hk", "mo", "hant"})
            if (Locale.find(Mark) != std::string::npos) return Number(LanguageType::ZhHant);
        return Number(LanguageType::ZhHans);
    }
    return Number(LanguageType::En);
}
