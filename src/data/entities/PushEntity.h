#pragma once
// Master record "push": a local notification: the delay handed to the scheduler and its title and
// body in each language.
#include <cstdint>
#include <string>

#include "data/entities/TQEntityMaster.h"

struct PushEntity : TQEntityMaster {
    static constexpr const char* TableName = "push";

    std::int32_t Id = 0;
    std::int32_t Time = 0;
    std::string TitleJa;
    std::string DescJa;
    std::string TitleEn;
    std::string DescEn;
    std::string TitleZhHant;
    std::string DescZhHant;
    std::string TitleZhHans;
    std::string DescZhHans;
    std::string TitleKo;
    std::string DescKo;
};
