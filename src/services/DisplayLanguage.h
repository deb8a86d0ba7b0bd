#pragma once
// The language the interface is set in. The player's choice (player_info.language_type) decides the words
// and the font face (the Japanese, traditional or simplified Chinese or Korean face of Noto Sans CJK, whose
// glyph forms differ); before the player has been offered the choice, the system's locale decides.
#include <string_view>

#include "data/entities/LanguageType.h"

namespace DisplayLanguage {

// The language for a locale name ("ko_KR.UTF-8", "zh_TW", "zh-Hant-HK", "C"): ja → Ja; en → En;
// Chinese of Taiwan, Hong Kong or Macau, or written in the traditional script → ZhHant; other Chinese
// (China, Singapore, none named) → ZhHans; ko → Ko; anything else, and no locale, → En.
LanguageType FromLocale(std::string_view Locale);

// FromLocale of the system's locale (lf::app::SystemLocale).
LanguageType FromSystem();

// Text drawn from now on is set in this language's face and follows its line-breaking rules. A value
// outside Ja .. Ko sets English (the words of such a value are placeholders anyway).
void Apply(int Language);

// Apply with the player's stored language; when the player has not yet been offered the language choice
// (a first start), the system's language is stored first. Does nothing without the player record.
void ApplyPlayerLanguage();

}  // namespace DisplayLanguage
