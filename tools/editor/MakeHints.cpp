/*
 * Replaces the hint drawings of one stage, or of a folder of stages, by lines computed from
 * recorded solutions, and turns the result into an exit code. Each stage passes through MakeOne,
 * which opens the document, reads its solution, loads the stage's tables for the line width,
 * computes the hints, and only then changes the model and saves it. A folder run first passes over
 * the stages that have no solution file, then counts the outcomes of the rest.
 */
#include "MakeHints.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "EditorModel.h"
#include "EditorScene.h"
#include "StageContext.h"
#include "data/stage/HintsFromSolution.h"
#include "game/DrawLine.h"
#include "platform/io/Files.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxSolutionBytes = 16u << 20;

// Unopened is kept apart from Failed because a single-file run returns 2 for the first and 1 for
// the second; a folder run counts both as failed.
enum class Outcome { Made, NoSolution, Failed, Unopened };

// One stage: its hints from Solution (empty: the default place). Prints what happened.
Outcome MakeOne(const fs::path& Stage, std::string Solution) {
    EditorModel Model;
    std::string Error;
    if (!Model.Open(Stage.string(), Error)) {
        std::fprintf(stderr, "linefuse-editor: %s\n", Error.c_str());
        return Outcome::Unopened;
    }
    // The default place is derived from the model's file path, so the document has to be open by
    // now.
    if (Solution.empty()) Solution = SolutionPath(Model);
    std::error_code Ec;
    if (!fs::is_regular_file(Solution, Ec)) {
        std::fprintf(stderr,
                     "linefuse-editor: %s: no solution at %s (record one in a play-test: p, clear, k)\n",
                     Stage.string().c_str(), Solution.c_str());
        return Outcome::NoSolution;
    }
    auto Text = lf::io::Files::ReadText(Solution, kMaxSolutionBytes);
    if (!Text) {
        std::fprintf(stderr, "linefuse-editor: %s: %s\n", Solution.c_str(), Text.Error().c_str());
        return Outcome::Failed;
    }
    StageContext Context;
    if (!LoadStageContext(Stage.string(), Context, Error)) {
        std::fprintf(stderr, "linefuse-editor: %s\n", Error.c_str());
        return Outcome::Failed;
    }
    // Outside a content folder the context holds no parameters, so the fallback thickness is used.
    const float Thickness = Context.Param(DrawLine::LineWidthParamKey, HintsFromSolution::DefaultThickness);
    std::vector<ObjectVO> Hints;
    // On a stage about timing the hints also carry when to draw.
    const lf::Json Document = lf::Json::parse(Model.ToText(), nullptr, false);
    if (!HintsFromSolution::FromSolutionText(Text.Value(), Document, Hints, Error, Thickness)) {
        std::fprintf(stderr, "linefuse-editor: %s: %s\n", Solution.c_str(), Error.c_str());
        return Outcome::Failed;
    }
    // This changes the model in memory only; the file keeps its old hints until Save succeeds.
    Model.ReplaceHints(Hints);
    if (!Model.Save("", Error)) {
        std::fprintf(stderr, "linefuse-editor: %s: %s\n", Stage.string().c_str(), Error.c_str());
        return Outcome::Failed;
    }
    const bool Timed = std::any_of(Hints.begin(), Hints.end(),
                                   [](const ObjectVO& H) { return HintsFromSolution::MomentOf(H).has_value(); });
    std::printf("%s: %zu hint line(s)%s from %s\n", Stage.string().c_str(), Hints.size(),
                Timed ? " that show when to draw" : "", Solution.c_str());
    return Outcome::Made;
}

}  // namespace

int MakeHintsCommand(const std::string& Target, const std::string& Solution) {
    std::error_code Ec;
    if (!fs::is_directory(Target, Ec)) {
        if (!fs::is_regular_file(Target, Ec)) {
            std::fprintf(stderr, "linefuse-editor: --make-hints: no such stage document or folder: %s\n",
                         Target.c_str());
            return 2;
        }
        switch (MakeOne(Target, Solution)) {
            case Outcome::Made:
                return 0;
            case Outcome::Unopened:
                return 2;
            default:
                return 1;
        }
    }
    // One recording cannot fit several stages, so this is refused before any document is opened.
    if (!Solution.empty()) {
        std::fprintf(stderr,
                     "linefuse-editor: --make-hints: a solution file goes with one stage, not a folder\n");
        return 2;
    }
    const fs::path Root(Target);
    // Both forms of folder end at the same place: "content" becomes "content/stages" when that
    // exists, and "content/stages" is used as it is.
    const fs::path Stages = fs::is_directory(Root / "stages", Ec) ? Root / "stages" : Root;
    std::vector<fs::path> Files;
    for (const fs::directory_entry& E : fs::directory_iterator(Stages, Ec))
        if (E.is_regular_file() && E.path().extension() == ".json") Files.push_back(E.path());
    if (Ec) {
        std::fprintf(stderr, "linefuse-editor: --make-hints: %s: %s\n", Stages.string().c_str(),
                     Ec.message().c_str());
        return 2;
    }
    // Directory order is unspecified, so sorting makes runs repeatable. The order is by text:
    // "10.json" comes before "2.json".
    std::sort(Files.begin(), Files.end());
    int Made = 0, Without = 0, Failed = 0;
    for (const fs::path& F : Files) {
        // Stages without a solution are left alone quietly in a folder run.
        EditorModel Probe;
        // The probe is given a path and never opens the document, which is enough to work out
        // where the solution would be.
        Probe.SetFilePath(F.string());
        if (!fs::is_regular_file(SolutionPath(Probe), Ec)) {
            ++Without;
            continue;
        }
        const Outcome O = MakeOne(F, "");
        Made += O == Outcome::Made;
        Failed += O == Outcome::Failed || O == Outcome::Unopened;
    }
    std::printf("hints made for %d stage(s) with a solution; %d stage(s) without a solution left alone", Made,
                Without);
    if (Failed > 0) std::printf("; %d failed", Failed);
    std::printf("\n");
    // One failed stage makes the whole run return 1, although the stages that succeeded are
    // already saved.
    return Failed > 0 ? 1 : 0;
}

}  // namespace editor
