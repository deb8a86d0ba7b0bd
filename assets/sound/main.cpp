// Writes the game's synthesized sounds into a resource folder:
//   linefuse_sound_gen RESOURCE_DIR  ->  RESOURCE_DIR/Sounds/Se/*.wav, RESOURCE_DIR/Sounds/Bgm/*.wav

#include <cstdio>
#include <filesystem>

#include "Sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    for (const char* sub : {"Sounds/Se", "Sounds/Bgm"}) {
        // An existing folder sets no error, so the program can be run again over the same resource
        // directory.
        std::filesystem::create_directories(root / sub, ec);
        if (ec) {
            std::fprintf(stderr, "cannot create %s: %s\n", (root / sub).string().c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    // The && skips the music once the effects have failed. Either failure exits with 1, while
    // wrong usage exits with 2.
    const bool ok = sound::WriteEffects((root / "Sounds/Se").string()) &&
                    sound::WriteMusic((root / "Sounds/Bgm").string());
    return ok ? 0 : 1;
}
