#pragma once
// The part of a content folder (see content/README.md) that playing its stages needs, read straight from
// the files, without publishing and without a database:
//   tables/stage.json        the stage rows, in file order
//   tables/stage_color.json  the colour rows of the levels
//   tables/parameter.json    the tuning numbers ("line_width", ...)
//   stages/<json_id>.json    the stage documents ("0007.json", or "7.json" when there is no padded one)
//   solutions/<json_id>.json the recorded solutions (touch scripts), named like the documents
// Rows are turned into entities by the data model's own converters, so a row reads exactly as the game
// reads the published table. A stage document that is missing or unreadable does not stop the reading: it
// is recorded against its stage (DocumentError), so a verifier can report it with the stage.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/entities/ParameterEntity.h"
#include "data/entities/StageColorEntity.h"
#include "data/entities/StageEntity.h"

struct ContentStage {
    StageEntity Entity;
    std::filesystem::path DocumentPath;  // the file that was (or would have been) read
    std::string Document;                // its text as stored; empty when DocumentError is set
    std::string DocumentError;           // why the document could not be used; empty when it is fine
    std::filesystem::path SolutionPath;  // the recorded solution's file (it may not exist)
};

struct ContentFolder {
    std::filesystem::path Root;
    std::vector<ContentStage> Stages;  // tables/stage.json, in row order
    std::vector<StageColorEntity> Colors;
    std::vector<ParameterEntity> Parameters;

    // Reads the folder. False with `error` ("tables/stage.json: ...") when a table is missing, is not a
    // table document, or holds a row the converters reject; problems of single documents are not errors.
    static bool Load(const std::filesystem::path& root, ContentFolder& out, std::string& error);

    // The stage whose global number (stage_id) is `stageId`; nullptr when there is none.
    const ContentStage* FindStage(int stageId) const;

    // The file of document or solution `jsonId` under `folder` ("stages", "solutions"): the zero-padded
    // name when it exists or when the plain one does not either, else the plain one.
    std::filesystem::path FileOf(const char* folder, int jsonId) const;
};
