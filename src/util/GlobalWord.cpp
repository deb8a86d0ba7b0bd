/*
 * Picks a language number from the system locale by its lower-cased prefix, and for Chinese by
 * region or script marks.
 */
#include "util/GlobalWord.h"

#include <algorithm>
#include <cctype>

#include "platform/app/AppInfo.h"

int GlobalWord::SystemLanguage() {
    std::string Locale = lf::app::SystemLocale();
    std::transform(Locale.begin(), Locale.end(), Locale.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    // The numbers of LanguageType.
    constexpr int Ja = 0, En = 1, ZhHant = 2, ZhHans = 3, Ko = 4;
    if (Locale.rfind("ja", 0) == 0) return Ja;
    if (Locale.rfind("ko", 0) == 0) return Ko;
    if (Locale.rfind("zh", 0) == 0) {
        // The marks match anywhere in the text: "zh_tw.utf-8" gives 2, while "zh_cn" has none and
        // gives 3.
        for (const char* Mark : {"tw", "hk", "mo", "hant"})
            if (Locale.find(Mark) != std::string::npos) return ZhHant;
        return ZhHans;
    }
    return En;
}
