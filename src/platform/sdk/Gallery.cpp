/*
 * Picks a pictures folder, finds a free name in an album below it and writes the picture there.
 * Each outcome of SaveImage, refusals included, goes through Answer, which posts the callback to
 * the main thread, so a caller gets exactly one reply.
 */
#include "platform/sdk/Gallery.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/io/Paths.h"
#include "platform/render/Texture.h"
#include "platform/scene/MainThread.h"

namespace lf::sdk {

namespace {

std::filesystem::path g_lastSaved;

std::filesystem::path Home() {
    const char* H = std::getenv("HOME");
    return (H && *H) ? std::filesystem::path(H) : std::filesystem::path();
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (a quoted path that is
// absolute or starts with $HOME/).
std::filesystem::path FromUserDirs() {
    const char* Config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path Base = (Config && *Config) ? std::filesystem::path(Config) : Home() / ".config";
    if (Base.empty()) return {};
    std::ifstream In(Base / "user-dirs.dirs");
    std::string Line;
    while (std::getline(In, Line)) {
        const std::string Key = "XDG_PICTURES_DIR=";
        // Tests for the key at the very start of the line. The first such line decides, even when
        // its value is unusable.
        if (Line.rfind(Key, 0) != 0) continue;
        std::string V = Line.substr(Key.size());
        if (V.size() < 2 || V.front() != '"' || V.back() != '"') return {};
        V = V.substr(1, V.size() - 2);
        if (V.rfind("$HOME/", 0) == 0) {
            if (Home().empty()) return {};
            // Drops the six characters of "$HOME/", so "$HOME/Pictures" adds "Pictures" to the
            // home folder.
            return Home() / V.substr(6);
        }
        if (!V.empty() && V.front() == '/') return V;
        return {};
    }
    return {};
}

// The posted function owns the callback and the text, so both outlive the caller's frame. An empty
// callback is allowed.
void Answer(Gallery::Callback Done, std::string Error) {
    MainThread::Post([Done = std::move(Done), Error = std::move(Error)] {
        if (Done) Done(Error);
    });
}

}  // namespace

bool Gallery::IsPlainName(const std::string& Name) {
    if (Name.empty() || Name == "." || Name == "..") return false;
    // Unsigned matters: bytes from 0x80 up, as in UTF-8 names, would be negative in a signed char
    // and be refused as control characters.
    for (unsigned char C : Name) {
        if (C == '/' || C == '\\' || C < 0x20 || C == 0x7F) return false;
    }
    return true;
}

std::filesystem::path Gallery::PicturesDir() {
    // A relative path in the variable is ignored and the next source is tried.
    if (const char* Env = std::getenv("XDG_PICTURES_DIR"); Env && *Env && Env[0] == '/') return Env;
    if (std::filesystem::path P = FromUserDirs(); !P.empty()) return P;
    if (Home().empty()) return {};
    return Home() / "Pictures";
}

std::filesystem::path Gallery::LastSavedFile() {
    return g_lastSaved;
}

void Gallery::SaveImage(const std::shared_ptr<const Texture>& Picture, const std::string& AlbumName,
                        const std::string& FileName, Callback Done) {
    if (!Picture) return Answer(std::move(Done), "no picture to save");
    if (!IsPlainName(AlbumName) || !IsPlainName(FileName))
        return Answer(std::move(Done), "the album or file name is not a plain name");
    const std::filesystem::path Root = PicturesDir();
    if (Root.empty()) return Answer(std::move(Done), "no pictures folder (HOME is not set)");
    const std::filesystem::path Album = Root / AlbumName;
    if (io::Status S = io::Paths::EnsureDir(Album); !S) return Answer(std::move(Done), S.Error());

    const std::filesystem::path Name(FileName);
    const std::string Stem = Name.stem().string(), Ext = Name.extension().string();
    std::filesystem::path Target = Album / Name;
    std::error_code Ec;
    // With photo.png taken, the next tries are photo (2).png and photo (3).png. The error code
    // form does not throw; a failed check counts as a free name.
    for (int N = 2; std::filesystem::exists(Target, Ec) && N < 100000; ++N)
        Target = Album / (Stem + " (" + std::to_string(N) + ")" + Ext);
    if (!Picture->SavePng(Target.string())) return Answer(std::move(Done), "cannot write " + Target.string());
    // Set only after a successful write and before the answer is posted, so the callback can
    // already read it.
    g_lastSaved = Target;
    Answer(std::move(Done), "");
}

}  // namespace lf::sdk
