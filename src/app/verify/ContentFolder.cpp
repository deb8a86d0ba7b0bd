/*
 * Loads a content folder in two steps: first the three tables, where one bad row fails the whole
 * load, then the document of each stage row, where a failure is only noted on that stage. Table
 * rows pass through ToResultRow, so the entity converters see JSON as if it came from the
 * database. Load resolves the document and solution paths with FileOf, but reads only the
 * documents; solutions are left to the caller.
 */
#include "app/verify/ContentFolder.h"

#include <cstdio>
#include "platform/io/Json.h"

#include "data/dao/ResultTable.h"
#include "data/entities/EntityConverter.h"
#include "data/stage/JsonToObjectUtil.h"
#include "platform/io/Files.h"

namespace {

namespace fs = std::filesystem;
using Json = lf::Json;

constexpr std::size_t kMaxTableBytes = 64u << 20;
constexpr std::size_t kMaxDocumentBytes = 16u << 20;

// One table row as the database would hand it over: integers and booleans as integers, numbers as reals,
// texts as texts.
ResultRow ToResultRow(const Json& row) {
    ResultRow out;
    for (const auto& [name, value] : row.items()) {
        // Integers also pass the general number test, so they are tested first: 3 is added as an
        // integer, 3.0 as a double. Null, lists and objects become a column without a value.
        if (value.is_boolean())
            out.Add(name, static_cast<std::int64_t>(value.get<bool>() ? 1 : 0));
        else if (value.is_number_integer())
            out.Add(name, value.get<std::int64_t>());
        else if (value.is_number())
            out.Add(name, value.get<double>());
        else if (value.is_string())
            out.Add(name, value.get<std::string>());
        else
            out.Add(name, std::monostate{});
    }
    return out;
}

// Reads tables/<name>.json and converts every row with `convert`. False with `error` on any problem.
template <typename Entity, typename Convert>
bool ReadTable(const fs::path& root, const char* name, Convert convert, std::vector<Entity>& out,
               std::string& error) {
    const std::string rel = std::string("tables/") + name + ".json";
    auto text = lf::io::Files::ReadText(root / rel, kMaxTableBytes);
    if (!text) {
        error = rel + ": " + text.Error();
        return false;
    }
    // With exceptions switched off, bad JSON gives a discarded value, which the next check turns
    // into an error message.
    const Json doc = Json::parse(text.Value(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("rows") || !doc["rows"].is_array()) {
        error = rel + ": not a table document (a JSON object with a \"rows\" list)";
        return false;
    }
    int index = 0;
    for (const Json& row : doc["rows"]) {
        // Counted up before use, so the message numbers rows from 1.
        ++index;
        std::optional<Entity> entity = row.is_object() ? convert(ToResultRow(row)) : std::nullopt;
        if (!entity) {
            error = rel + ": row " + std::to_string(index) + " is missing a column or holds a wrong value";
            return false;
        }
        // Rows read before a bad one stay in `out`, so its content counts only when the function
        // returns true.
        out.push_back(std::move(*entity));
    }
    return true;
}

// Each early return sets DocumentError and leaves Document empty; the text is stored only after it
// has parsed as an object.
void ReadDocument(ContentStage& stage) {
    if (!fs::exists(stage.DocumentPath)) {
        stage.DocumentError = "no stage document " + stage.DocumentPath.filename().string();
        return;
    }
    auto text = lf::io::Files::ReadText(stage.DocumentPath, kMaxDocumentBytes);
    if (!text) {
        stage.DocumentError = text.Error();
        return;
    }
    const std::string document = JsonToObjectUtil::StoredTextToDocumentText(text.Value());
    if (!JsonToObjectUtil::ParseDocument(document).is_object()) {
        stage.DocumentError =
            stage.DocumentPath.filename().string() + " is not a stage document (a JSON object)";
        return;
    }
    stage.Document = text.Value();
}

}  // namespace

bool ContentFolder::Load(const fs::path& root, ContentFolder& out, std::string& error) {
    out = ContentFolder{};
    // Set before the stage loop, because FileOf builds its paths from Root.
    out.Root = root;
    std::vector<StageEntity> rows;
    // The chain stops at the first table that fails, so `error` names that one.
    if (!ReadTable<StageEntity>(root, "stage", EntityConverter::ConvertToStageEntity, rows, error) ||
        !ReadTable<StageColorEntity>(root, "stage_color", EntityConverter::ConvertToStageColorEntity,
                                     out.Colors, error) ||
        !ReadTable<ParameterEntity>(root, "parameter", EntityConverter::ConvertToParameterEntity,
                                    out.Parameters, error))
        return false;
    for (StageEntity& row : rows) {
        ContentStage stage;
        stage.Entity = std::move(row);
        stage.DocumentPath = out.FileOf("stages", stage.Entity.JsonId);
        stage.SolutionPath = out.FileOf("solutions", stage.Entity.JsonId);
        ReadDocument(stage);
        out.Stages.push_back(std::move(stage));
    }
    return true;
}

// Returns the first match in row order. The pointer leads into Stages and lasts only as long as
// that vector is unchanged.
const ContentStage* ContentFolder::FindStage(int stageId) const {
    for (const ContentStage& s : Stages)
        if (s.Entity.StageId == stageId) return &s;
    return nullptr;
}

fs::path ContentFolder::FileOf(const char* folder, int jsonId) const {
    char padded[32];
    // Pads to at least four digits: 7 gives "0007.json", while 12345 gives "12345.json", the same
    // as the plain name.
    std::snprintf(padded, sizeof padded, "%04d.json", jsonId);
    const fs::path first = Root / folder / padded;
    const fs::path plain = Root / folder / (std::to_string(jsonId) + ".json");
    if (fs::exists(first) || !fs::exists(plain)) return first;
    return plain;
}
