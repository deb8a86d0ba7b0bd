#pragma once
// What the game's master data says about the stage document open in the editor, read straight from the
// content folder it lies in (content/stages/<json_id>.json beside content/tables/): the stage's level and
// global stage number (the "stage" row naming this document), every level's piece colours
// ("stage_color") and the tuning parameters ("parameter", "line_width" among them). A document outside a
// content folder has no context: play-testing then uses level 1, stage 1, white pieces and the default
// line width.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entities/ParameterEntity.h"
#include "data/entities/StageColorEntity.h"

namespace editor {

struct StageContext {
    bool InContent = false;
    std::string Root;  // the content folder
    std::int32_t JsonId = 0;
    std::int32_t Level = 1;
    std::int32_t StageId = 1;
    std::vector<StageColorEntity> Colors;
    std::vector<ParameterEntity> Parameters;

    // A parameter's value, or Default when the table does not hold it.
    float Param(const std::string& Keyword, float Default) const;
    // "level 2, stage 27" or "not in a content folder".
    std::string Describe() const;
};

// Reads the context of a stage document file. A file outside a content folder is no error (InContent
// false); tables that are present but cannot be read are (false with the reason; Out then has no
// context).
bool LoadStageContext(const std::string& StageFile, StageContext& Out, std::string& Error);

}  // namespace editor
