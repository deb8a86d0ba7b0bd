/*
 * Works out from a stage file's path whether it lies in a content folder, and if so loads its
 * level, stage number, colours and parameters from the tables there. LoadStageContext reads three
 * tables through ReadRows and picks typed fields with Get. A file outside such a folder is no
 * error: the call succeeds with a default context.
 */
#include "StageContext.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "platform/io/Json.h"

#include "platform/io/Files.h"

namespace editor {

namespace {

namespace fs = std::filesystem;
using Json = lf::Json;

constexpr std::size_t kMaxTableBytes = 8u << 20;

// The rows of a content table file; false with the reason when it cannot be read.
bool ReadRows(const fs::path& File, Json& Rows, std::string& Error) {
    auto Text = lf::io::Files::ReadText(File.string(), kMaxTableBytes);
    if (!Text) {
        Error = File.string() + ": " + Text.Error();
        return false;
    }
    // Exceptions are off, so malformed JSON yields a value that is not an object and gets the same
    // error as a wrong shape.
    const Json Doc = Json::parse(Text.Value(), nullptr, false);
    if (!Doc.is_object() || !Doc.contains("rows") || !Doc["rows"].is_array()) {
        Error = File.string() + ": not a content table (an object with \"rows\")";
        return false;
    }
    Rows = Doc["rows"];
    return true;
}

// Out is written only when the key exists with a fitting type, so a caller's default survives a
// failure. An integer is accepted for a floating-point field, but 3.0 is refused for an integer
// one.
template <typename T>
bool Get(const Json& Row, const char* Key, T& Out) {
    if (!Row.is_object() || !Row.contains(Key)) return false;
    const Json& V = Row[Key];
    if constexpr (std::is_same_v<T, std::string>) {
        if (!V.is_string()) return false;
        Out = V.get<std::string>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!V.is_number()) return false;
        Out = V.get<T>();
    } else {
        if (!V.is_number_integer()) return false;
        Out = V.get<T>();
    }
    return true;
}

}  // namespace

float StageContext::Param(const std::string& Keyword, float Default) const {
    for (const ParameterEntity& P : Parameters)
        if (P.Keyword == Keyword) return P.Number;
    return Default;
}

std::string StageContext::Describe() const {
    if (!InContent) return "not in a content folder";
    return "level " + std::to_string(Level) + ", stage " + std::to_string(StageId);
}

bool LoadStageContext(const std::string& StageFile, StageContext& Out, std::string& Error) {
    Out = StageContext{};
    // Made absolute so that a bare "7.json" still has parent folders to examine.
    const fs::path Stage = fs::absolute(fs::path(StageFile)).lexically_normal();
    const fs::path Root = Stage.parent_path().parent_path();
    std::error_code Ec;
    if (Stage.parent_path().filename() != "stages" || !fs::is_directory(Root / "tables", Ec)) return true;
    // The document's number: its file name (leading zeros allowed).
    const std::string Stem = Stage.stem().string();
    std::int32_t JsonId = 0;
    const auto [End, Code] = std::from_chars(Stem.data(), Stem.data() + Stem.size(), JsonId);
    // The whole stem must be a number: "0012" gives 12, while "12a" is treated as outside a
    // content folder.
    if (Code != std::errc() || End != Stem.data() + Stem.size()) return true;

    StageContext C;
    C.InContent = true;
    C.Root = Root.string();
    C.JsonId = JsonId;
    Json Rows;
    if (!ReadRows(Root / "tables" / "stage.json", Rows, Error)) return false;
    for (const Json& Row : Rows) {
        std::int32_t Id = 0;
        // The first matching row wins; with none, level and stage number keep their defaults.
        if (Get(Row, "json_id", Id) && Id == JsonId) {
            Get(Row, "level", C.Level);
            Get(Row, "stage_id", C.StageId);
            break;
        }
    }
    if (!ReadRows(Root / "tables" / "stage_color.json", Rows, Error)) return false;
    for (const Json& Row : Rows) {
        StageColorEntity E;
        // A row lacking one of these fields is skipped without an error.
        if (Get(Row, "id", E.Id) && Get(Row, "level", E.Level) && Get(Row, "color1", E.Color1) &&
            Get(Row, "color2", E.Color2) && Get(Row, "color3", E.Color3) && Get(Row, "color4", E.Color4))
            C.Colors.push_back(std::move(E));
    }
    if (!ReadRows(Root / "tables" / "parameter.json", Rows, Error)) return false;
    for (const Json& Row : Rows) {
        ParameterEntity E;
        if (Get(Row, "id", E.Id) && Get(Row, "keyword", E.Keyword) && Get(Row, "number", E.Number))
            C.Parameters.push_back(std::move(E));
    }
    // Out is filled only once all three tables are read; after a failure it holds the default
    // context.
    Out = std::move(C);
    return true;
}

}  // namespace editor
