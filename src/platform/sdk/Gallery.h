#pragma once
// The gallery plug-in: saves a picture into an album of the device's photo gallery and answers, later and
// on the main thread, with an error text (empty on success).
//
// Desktop stand-in: the album is a folder under the user's pictures folder (PicturesDir): the environment
// variable XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs ($XDG_CONFIG_HOME, else
// ~/.config), else ~/Pictures. The picture is written as PNG under the file name given; when that name is
// already taken, " (2)", " (3)" ... is put before the extension, so earlier pictures are kept, as in a phone
// gallery. Album and file names must be plain names (no folder separators, not "." or ".."); anything else
// is refused with an error text and nothing is written.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lf {
class Texture;
}

namespace lf::sdk {

class Gallery {
  public:
    using Callback = std::function<void(const std::string& Error)>;

    static void SaveImage(const std::shared_ptr<const Texture>& Picture, const std::string& AlbumName,
                          const std::string& FileName, Callback Done);

    // Where the album folders go (see above); empty when no home folder is known.
    static std::filesystem::path PicturesDir();
    // The file the last successful save wrote (empty before).
    static std::filesystem::path LastSavedFile();

    // A plain file or folder name as the stand-in accepts it.
    static bool IsPlainName(const std::string& Name);
};

}  // namespace lf::sdk
