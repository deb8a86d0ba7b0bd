#pragma once
// Master record "word": a user-visible text in the five languages, looked up by keyword.
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct WordEntity : TQEntityMaster {
    static constexpr const char* TableName = "word";

    std::int32_t Id = 0;
    std::string Keyword;
    std::string TextJa;
    std::string TextEn;
    std::string TextZhHant;
    std::string TextZhHans;
    std::string TextKo;
};
