#pragma once
// A start-up test bench: content published into a temporary folder, the real content server
// (linefuse-content, a child process on a loopback port) serving it, and the "Loading" scene of the game
// run in the headless driver of this process with its own private folder. Helpers edit the published
// master files (unpack, change the document, pack again) to serve hand-made bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/Json.h"

#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "support/ScopedEnv.h"
#include "tools/ToolProcess.h"

class PopupCommon;
namespace lf {
class SceneObject;
}

namespace content_fixture {

namespace fs = std::filesystem;
using Json = lf::Json;

// A new empty folder under the temporary folder.
fs::path MakeTemp(const std::string& Stem);
// The packaged key store (the game copies it; the server encrypts the time with it): the build's, or the
// one a test made with UseOwnKeyStore.
fs::path PackageKeyStore();
// The private signing key (PEM) of PackageKeyStore(), empty when that key store has no public key (the
// game then checks no signatures). For the build's key store it is the build's LINEFUSE_SIGNING_KEY.
std::string SigningKeyPem();
// Publishes the repository's content/ into Out, signed when SigningKeyPem() is set; Edit may change a
// copy of it first.
bool Publish(const fs::path& Out, const std::function<void(const fs::path&)>& Edit = {});
// Writes File's signature (File + ".sig") with SigningKeyPem().
bool Sign(const fs::path& File);
void EditJson(const fs::path& File, const std::function<void(Json&)>& Change);

// The document (plain JSON text) of a published master file; empty when it cannot be read.
std::string ReadMasterText(const fs::path& ZipFile);
// Writes Text as a master file: scrambled with Mask (the game's mask unless told), the only entry of a
// zip archive. With NoEntry, an archive without any entry.
bool WriteMasterText(const fs::path& ZipFile, const std::string& Text, char16_t Mask, bool NoEntry = false);
bool WriteMasterText(const fs::path& ZipFile, const std::string& Text);
// Reads, changes and writes back the document of a published master file.
bool EditMaster(const fs::path& ZipFile, const std::function<void(Json&)>& Change);

// Row counts of every table a published folder's game and stage files list (header elements excluded).
std::vector<std::pair<std::string, int>> PublishedRowCounts(const fs::path& Prd);
// Rows in the table of the game's database (through the access layer); -1 when it does not exist.
int StoredRowCount(const std::string& Table);

class ContentServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the content server on the same port with Extra options.
    void StartServer(std::vector<std::string> Extra = {});
    // From here on the game copies a key store made for this test, the server uses it, and Publish
    // signs with its signing key when WithSigningKey (the game then accepts only signed files). The
    // folder is published again.
    void UseOwnKeyStore(bool WithSigningKey);
    void StopServer();
    // One launch of the game in this process: private folder data_, the start scene "Loading".
    void BeginRun(double TimeOut = 0.4);
    // The same with further options (a stage run, scripted input, ...) set by Adjust.
    void BeginRun(double TimeOut, const std::function<void(lf::app::Options&)>& Adjust);
    void EndRun();
    // Steps frames (real time passes) until Pred or the time limit.
    bool StepUntil(const std::function<bool()>& Pred, double Seconds = 10.0);
    void StepFor(double Seconds);
    // A tap: the touch begins in one frame and ends in the next (both through StepFrame).
    void Tap(lf::SceneObject& O);
    // One frame of the game; a fixture that times frames overrides it.
    virtual void StepFrame();

    static bool OnScene(const std::string& Name);
    static std::vector<std::string> Downloaded();
    static PopupCommon* ErrorPopup();
    static bool ErrorPopupVisible();
    // Visible popups of any kind.
    static int PopupCount();

    fs::path root_, prd_, data_;
    int port_ = 0;
    std::unique_ptr<tool_test::ContentServer> server_;
    std::unique_ptr<lf::app::HeadlessDriver> driver_;
    std::vector<std::string> opened_;  // addresses handed to the URL opener
    // A first start takes the system's language: English (C.UTF-8) whatever the machine's locale, unless a
    // test sets LC_ALL itself.
    std::optional<lf::testing::ScopedEnv> locale_;
};

}  // namespace content_fixture
