#pragma once
// Master record "word_common": a language-independent text looked up by keyword.
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct WordCommonEntity : TQEntityMaster {
    static constexpr const char* TableName = "word_common";

    std::int32_t Id = 0;
    std::string Keyword;
    std::string Text;
};
