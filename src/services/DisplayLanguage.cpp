/*
 * Turns a locale name or a stored language number into the language that text is drawn in.
 * ApplyPlayerLanguage is the full path: it takes the system's language through FromSystem and
 * FromLocale while IsInitializedLanguage is unset, stores it in the player record, then hands the
 * stored value to Apply.
 */
#include "services/DisplayLanguage.h"

#include <cctype>
#include <string>

#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/app/AppInfo.h"
#include "platform/render/Font.h"

namespace DisplayLanguage {

namespace {

std::string Lower(std::string_view Text) {
    std::string Out;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char C : Text) Out += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return Out;
}

}  // namespace

LanguageType FromLocale(std::string_view Locale) {
    // language[_territory][.codeset][@modifier], or a tag with hyphens ("zh-Hant-TW").
    const std::string Name = Lower(Locale.substr(0, Locale.find_first_of(".@")));
    const std::size_t Cut = Name.find_first_of("_-");
    const std::string Language = Name.substr(0, Cut);
    std::string Rest = Cut == std::string::npos ? std::string() : Name.substr(Cut + 1);
    if (Language == "ja") return LanguageType::Ja;
    if (Language == "ko") return LanguageType::Ko;
    if (Language == "zh") {
        // Every further part: a script ("hant", "hans") or a territory ("tw", "hk", "mo", "cn", "sg").
        for (std::size_t At = 0; At <= Rest.size();) {
            // Without a further separator, find_first_of gives npos and min makes it Rest.size(),
            // so At moves past the end and the loop stops. For "zh-Hant-TW", Rest is "hant-tw" and
            // "hant" decides at once.
            const std::size_t End = std::min(Rest.find_first_of("_-", At), Rest.size());
            const std::string Part = Rest.substr(At, End - At);
            if (Part == "hant" || Part == "tw" || Part == "hk" || Part == "mo") return LanguageType::ZhHant;
            if (Part == "hans" || Part == "cn" || Part == "sg") return LanguageType::ZhHans;
            At = End + 1;
        }
        return LanguageType::ZhHans;
    }
    return LanguageType::En;
}

LanguageType FromSystem() {
    return FromLocale(lf::app::SystemLocale());
}

void Apply(int Language) {
    // The cast relies on lf::TextLanguage numbering its languages as LanguageType does.
    lf::Font::SetCurrentLanguage(IsValidLanguageType(Language) ? static_cast<lf::TextLanguage>(Language)
                                                               : lf::TextLanguage::En);
}

void ApplyPlayerLanguage() {
    TQDataManager* Data = TQDataManager::Instance();
    if (!Data || !Data->TQDataManagerModel) return;
    auto& Holder = Data->TQDataManagerModel->PlayerEntity;
    if (!Holder.Peek().IsInitializedLanguage) {
        // IsInitializedLanguage is not set here, so each call follows the system's language again
        // until the flag is set.
        const auto System = static_cast<std::int32_t>(FromSystem());
        if (Holder.Peek().LanguageType != System) Holder.Value().LanguageType = System;
    }
    Apply(Holder.Peek().LanguageType);
}

}  // namespace DisplayLanguage
