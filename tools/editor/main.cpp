// linefuse-editor: the stage editor.
//   linefuse-editor --check FILE     report what the game would reject in a stage document (exit 1 if any)
#include <cstdio>
#include <string>
#include <vector>

#include "EditorModel.h"

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.size() == 2 && Args[0] == "--check") {
        editor::EditorModel M;
        std::string Error;
        if (!M.Open(Args[1], Error)) {
            std::fprintf(stderr, "%s\n", Error.c_str());
            return 2;
        }
        const std::vector<std::string> P = M.Problems();
        for (const std::string& L : P) std::printf("%s: %s\n", Args[1].c_str(), L.c_str());
        if (P.empty()) std::printf("%s: %zu objects, sound\n", Args[1].c_str(), M.Count());
        return P.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "usage: linefuse-editor --check FILE\n");
    return 2;
}
