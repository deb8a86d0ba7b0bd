/*
 * Publishes content into a temporary folder, serves it from a child process and steps the game's
 * start-up scene against it. SetUp fills prd_, StartServer serves that folder and records the port
 * in port_, and BeginRun builds the game's content address from that port, so a run that needs the
 * server calls them in this order. Publishing, signing and the server share one key store through
 * PackageKeyStore, which follows gOwnKeyStore while a test has set it. The master file helpers
 * peel off and put back the zip and scramble layers, so a test can alter a published document in
 * place.
 */
#include "support/ContentServerFixture.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/TQGameManager.h"
#include "data/dao/AbstructDAO.h"
#include "data/dao/BaseDAO.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/ServerTimeDecryptor.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQParseManager.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Options.h"
#include "platform/app/UrlOpener.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"
#include "platform/io/Signature.h"
#include "platform/io/Zip.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/CrashKit.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/sdk/Social.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "publish/Publisher.h"
#include "scenes/LoadingScene.h"
#include "scenes/TitleScene.h"
#include "services/SVC.h"
#include "support/ResetGlobals.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupMasterLoadError.h"
#include "util/TQAdvancedDebugLog.h"

#ifndef LINEFUSE_SIGNING_KEY
#define LINEFUSE_SIGNING_KEY ""
#endif

namespace content_fixture {

using Clock = std::chrono::steady_clock;

// create_directory returns true only when it made the folder, so the result is new and empty. A
// taken name moves on to the next number: with process id 4242, "lf-content-4242-0" is followed by
// "lf-content-4242-1". The process id keeps test processes running side by side apart.
fs::path MakeTemp(const std::string& Stem) {
    for (int I = 0;; ++I) {
        fs::path P =
            fs::temp_directory_path() / (Stem + std::to_string(::getpid()) + "-" + std::to_string(I));
        std::error_code Ec;
        if (fs::create_directory(P, Ec)) return P;
    }
}

namespace {
// The key store and signing key of a test that made its own (UseOwnKeyStore).
fs::path gOwnKeyStore;
std::string gOwnSigningKey;
}  // namespace

fs::path PackageKeyStore() {
    if (!gOwnKeyStore.empty()) return gOwnKeyStore;
    return fs::path(LINEFUSE_BINARY_DIR) / "resources" / "Data.bytes";
}

std::string SigningKeyPem() {
    // A test's own store without a signing key returns an empty key here. Falling through would
    // pair that store with the build's key, which does not belong to it.
    if (!gOwnKeyStore.empty()) return gOwnSigningKey;
    if (lf::io::SaveStore::Read(PackageKeyStore(), KeyStoreUtility::MASTER_FILE_PUBLIC_KEY).ValueOr("").empty())
        return {};
    return lf::io::Files::ReadText(LINEFUSE_SIGNING_KEY, 64 * 1024).ValueOr("");
}

// Signs the bytes as they are on disk now, so a later edit of File needs another call;
// WriteMasterText and EditMaster leave the signature file alone. The suffix is added to the whole
// name: "a.zip" gets "a.zip.sig". A failed read, signing or write returns false.
bool Sign(const fs::path& File) {
    auto Bytes = lf::io::Files::ReadBytes(File);
    if (!Bytes) return false;
    auto Sig = lf::io::Signature::Sign(SigningKeyPem(), Bytes.Value());
    return Sig && lf::io::Files::WriteAtomic(fs::path(File.string() + ".sig"), Sig.Value());
}

bool Publish(const fs::path& Out, const std::function<void(const fs::path&)>& Edit) {
    fs::path Source = fs::path(LINEFUSE_SOURCE_DIR) / "content";
    fs::path Copy;
    // Edit works on a temporary copy, so the repository's content/ is never changed by it. Without
    // Edit the repository folder is read directly and Copy stays empty, which also skips the
    // removal below.
    if (Edit) {
        Copy = MakeTemp("lf-content-");
        fs::copy(Source, Copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Edit(Copy);
        Source = Copy;
    }
    const publish::Publication Pub = publish::Read(Source);
    // Content with errors stops at IsOk, so nothing is written to Out in that case.
    const bool Ok = Pub.IsOk() && publish::WriteOutput(Pub, Out, SigningKeyPem());
    if (!Copy.empty()) fs::remove_all(Copy);
    return Ok;
}

void EditJson(const fs::path& File, const std::function<void(Json&)>& Change) {
    Json Doc;
    {
        // The scope closes the input before the same file is opened for writing below, which
        // truncates it. Invalid JSON makes parse throw, so the file then keeps its old text.
        std::ifstream In(File);
        Doc = Json::parse(In);
    }
    Change(Doc);
    std::ofstream(File) << Doc.dump(2);
}

// Undoes WriteMasterText in reverse: read the archive, extract the first entry by position,
// unscramble it. The entry's name plays no part. An archive without entries gives an empty text,
// the same result as an unreadable file.
std::string ReadMasterText(const fs::path& ZipFile) {
    auto Bytes = lf::io::Files::ReadBytes(ZipFile);
    if (!Bytes) return {};
    auto Entry = lf::io::Zip::ExtractEntry(Bytes.Value(), std::size_t{0});
    if (!Entry) return {};
    return TQParseManager::Unscramble(
        std::string_view(reinterpret_cast<const char*>(Entry.Value().data()), Entry.Value().size()));
}

// Scrambles with the game's mask first and then corrects the result for another mask, so the
// ordinary Scramble does the main work.
bool WriteMasterText(const fs::path& ZipFile, const std::string& Text, char16_t Mask, bool NoEntry) {
    std::string Scrambled = TQParseManager::Scramble(Text);
    // Another mask: the one-byte characters (all of the document's syntax) are combined with it instead.
    const char Extra = static_cast<char>((Mask ^ TQParseManager::SCRAMBLE_MASK) & 0x7F);
    // Combining with the difference of the two masks cancels the game's mask and leaves the wanted
    // one. If they differ by 0x05, a scrambled byte 0x41 becomes 0x44. Extra has at most seven
    // bits, so a changed byte stays below 0x80 and the bytes of multi-byte characters are not
    // touched. Masks that differ only above those bits give Extra 0 and the same file as the
    // game's mask.
    if (Extra != 0)
        for (char& C : Scrambled)
            if (static_cast<unsigned char>(C) < 0x80) C = static_cast<char>(C ^ Extra);
    std::vector<lf::io::Zip::NewEntry> Entries;
    if (!NoEntry) {
        std::string Name = ZipFile.filename().string();
        // "x.encrypted.zip" holds an entry named "x". A file name without that ending is used
        // whole, since find then returns npos.
        Name = Name.substr(0, Name.find(".encrypted.zip"));
        Entries.push_back({Name, lf::io::Bytes(Scrambled.begin(), Scrambled.end())});
    }
    auto Zip = lf::io::Zip::CreateArchive(Entries);
    if (!Zip) return false;
    return static_cast<bool>(lf::io::Files::WriteAtomic(ZipFile, Zip.Value()));
}

bool WriteMasterText(const fs::path& ZipFile, const std::string& Text) {
    return WriteMasterText(ZipFile, Text, TQParseManager::SCRAMBLE_MASK, false);
}

// The non-throwing parse marks bad input as discarded, and the empty text of an unreadable file
// counts as bad input too. Both return false before Change runs, with the file left as it was.
bool EditMaster(const fs::path& ZipFile, const std::function<void(Json&)>& Change) {
    const std::string Text = ReadMasterText(ZipFile);
    Json Doc = Json::parse(Text, nullptr, false);
    if (Doc.is_discarded()) return false;
    Change(Doc);
    return WriteMasterText(ZipFile, Doc.dump());
}

std::vector<std::pair<std::string, int>> PublishedRowCounts(const fs::path& Prd) {
    std::vector<std::pair<std::string, int>> Counts;
    // A file that cannot be read or has no "gameMaster" object is skipped, so it shows up as
    // missing counts and not as an error.
    for (const char* File : {publish::kVersionFile, publish::kGameFile, publish::kStageFile}) {
        const Json Doc = Json::parse(ReadMasterText(Prd / File), nullptr, false);
        if (!Doc.is_object() || !Doc.contains("gameMaster")) continue;
        // The first two elements are the column names and the definitions: a table of five
        // elements has three rows, and one of two elements is listed with 0.
        for (const auto& [Name, Table] : Doc["gameMaster"].items())
            if (Table.is_array() && Table.size() >= 2)
                Counts.emplace_back(Name, static_cast<int>(Table.size()) - 2);
    }
    return Counts;
}

namespace {
// The table look-up needs an open database; the name is bound as a value, so any text may be asked.
struct TableProbe : BaseDAO {
    // A database that cannot be opened counts as a missing table. The connection is closed again
    // before the answer is returned.
    bool Exists() {
        if (SQLiteOpen() != 0) return false;
        const bool Found = IsExistTable() == ExistTableState::EXIST_TABLE;
        SQLiteClose();
        return Found;
    }
};
}  // namespace

// Asks for the table before reading it, so a missing table (-1) can be told from an empty one (0).
int StoredRowCount(const std::string& Table) {
    TableProbe Dao;
    Dao.TableName = Table;
    if (!Dao.Exists()) return -1;
    return static_cast<int>(Dao.GetAllData().Rows.size());
}

// The last argument 0 of setenv keeps a driver already chosen in the environment. The folders must
// exist before Publish writes into prd_, and the scenes are registered before BeginRun starts one
// by name.
void ContentServerFixture::SetUp() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    locale_.emplace("LC_ALL", "C.UTF-8");
    ASSERT_TRUE(fs::exists(PackageKeyStore())) << "the build writes resources/Data.bytes";
    root_ = MakeTemp("lf-netfault-");
    prd_ = root_ / "prd";
    data_ = root_ / "data";
    fs::create_directories(prd_);
    fs::create_directories(data_);
    ASSERT_TRUE(Publish(prd_));
    LoadingScene::Register();
    TitleScene::Register();
    // Records the last argument and reports success, so no browser is opened. The launcher holds
    // this fixture's address, which is why TearDown has to take it out again.
    lf::app::UrlOpener::SetLauncher([this](const std::vector<std::string>& Args) {
        opened_.push_back(Args.back());
        return true;
    });
}

// Call it before StartServer and BeginRun: the server gets the key store path as a start argument,
// so one that is already running keeps the old path.
void ContentServerFixture::UseOwnKeyStore(bool WithSigningKey) {
    const fs::path Dir = root_ / "keys";
    fs::create_directories(Dir);
    const fs::path SigningKey = Dir / "MasterSigningKey.pem";
    ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(Dir / "Data.bytes", true, WithSigningKey ? SigningKey : fs::path()));
    // Both globals must be set before Publish below, which signs with whatever SigningKeyPem
    // returns at that moment.
    gOwnKeyStore = Dir / "Data.bytes";
    gOwnSigningKey = WithSigningKey ? lf::io::Files::ReadText(SigningKey).ValueOr("") : std::string();
    if (WithSigningKey) {
        ASSERT_FALSE(gOwnSigningKey.empty());
    }
    KeyStoreUtility::SetPackageKeyStorePath(gOwnKeyStore);
    ServerTimeDecryptor::ResetShared();  // the server-time key of the new key store
    ASSERT_TRUE(Publish(prd_));
}

// The run ends first, while the server and the folders still exist. The key store settings are
// process-wide, so leaving them set would carry this test's keys into the next one.
void ContentServerFixture::TearDown() {
    EndRun();
    server_.reset();
    gOwnKeyStore.clear();
    gOwnSigningKey.clear();
    KeyStoreUtility::SetPackageKeyStorePath({});
    ServerTimeDecryptor::ResetShared();
    lf::app::UrlOpener::SetLauncher(nullptr);
    // The error code overload keeps a failed removal from throwing out of TearDown.
    std::error_code Ec;
    fs::remove_all(root_, Ec);
    locale_.reset();
}

// The first start passes port 0 and stores the port the server reports. Later starts ask for that
// same port, so the address given to a running game stays valid across a restart. There are up to
// 50 attempts with 100 ms between them, about five seconds of waiting.
void ContentServerFixture::StartServer(std::vector<std::string> Extra) {
    server_.reset();
    std::vector<std::string> Args = {"--root", prd_.string(),        "--keystore", PackageKeyStore().string(),
                                     "--port", std::to_string(port_)};
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    for (int Attempt = 0; Attempt < 50; ++Attempt) {
        server_ = std::make_unique<tool_test::ContentServer>(Args, root_ / "server.log");
        if (server_->Start()) break;
        // Dropping the failed server leaves server_ null after the last attempt, which is what the
        // assertion below tests.
        server_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the old port is still closing
    }
    ASSERT_NE(server_, nullptr) << "the content server did not start";
    port_ = server_->Port();
}

// port_ is kept, so a later StartServer comes back at the same address.
void ContentServerFixture::StopServer() {
    if (server_) server_->Stop();
}

void ContentServerFixture::BeginRun(double TimeOut) {
    BeginRun(TimeOut, {});
}

// Ends any earlier run but does not empty data_, so a second run in one test starts with the files
// the first one left there.
void ContentServerFixture::BeginRun(double TimeOut, const std::function<void(lf::app::Options&)>& Adjust) {
    EndRun();
    lf::io::Paths::SetDataDir(data_);
    lf::io::Paths::SetCacheDir(root_ / "cache");
    lf::app::Options Opt;
    Opt.Headless = true;
    Opt.ContentUrl = "http://127.0.0.1:" + std::to_string(port_);
    // Runs after the defaults are filled in, so it can replace them, and before the options take
    // effect.
    if (Adjust) Adjust(Opt);
    lf::app::SetCurrentOptions(Opt);
    TQDataManager::SetTimeOutSecondsForTests(TimeOut);
    driver_ = std::make_unique<lf::app::HeadlessDriver>();
    ASSERT_TRUE(driver_->Start(LoadingScene::Name));
}

// The driver is destroyed before the globals are reset and the paths cleared, because its objects
// may still use them. With no run active only the resets happen.
void ContentServerFixture::EndRun() {
    if (driver_) driver_->GetApp().Quit();
    driver_.reset();
    lf::testing::ResetGameGlobals();
    lf::app::SetCurrentOptions({});
    lf::io::Paths::SetDataDir({});
    lf::io::Paths::SetCacheDir({});
}

// The limit is real time, and the short sleep leaves time for the server process to answer. Pred
// is asked only after a step, so a limit of zero returns false without asking it. These frames go
// straight to the driver and do not pass through StepFrame.
bool ContentServerFixture::StepUntil(const std::function<bool()>& Pred, double Seconds) {
    const auto End = Clock::now() + std::chrono::duration<double>(Seconds);
    while (Clock::now() < End) {
        driver_->Step(1);
        if (Pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void ContentServerFixture::StepFor(double Seconds) {
    StepUntil([] { return false; }, Seconds);
}

void ContentServerFixture::Tap(lf::SceneObject& O) {
    // Brings the layout up to date first, since the corners read below would otherwise be those of
    // an earlier layout.
    lf::ui::UiSystem::LayoutNow();
    auto* Rt = O.GetComponent<lf::ui::RectTransform>();
    glm::vec3 C[4];
    Rt->GetWorldCorners(C);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (10, 20) and (30, 60)
    // give (20, 40).
    const glm::vec2 At = lf::ui::Canvas::RootFor(O)->WorldToScreen((C[0] + C[2]) * 0.5f);
    driver_->Touch(lf::TouchPhase::Began, At);
    StepFrame();
    driver_->Touch(lf::TouchPhase::Ended, At);
    StepFrame();
}

void ContentServerFixture::StepFrame() {
    driver_->Step(1);
}

// A pending load counts as not being on the scene, even when the active scene already has that
// name.
bool ContentServerFixture::OnScene(const std::string& Name) {
    return !lf::SceneManager::IsLoadPending() && lf::SceneManager::ActiveScene().Name() == Name;
}

// With no data manager the list is empty, so it can be asked before the scene has created one.
std::vector<std::string> ContentServerFixture::Downloaded() {
    TQDataManager* Data = GD::I();
    return Data ? Data->Downloaded() : std::vector<std::string>{};
}

PopupCommon* ContentServerFixture::ErrorPopup() {
    return PopupMasterLoadError::Instance.Get();
}

bool ContentServerFixture::ErrorPopupVisible() {
    return PopupMasterLoadError::IsVisible();
}

int ContentServerFixture::PopupCount() {
    int Popups = 0;
    // Popups already being destroyed are still in the object list, so they are left out
    // explicitly.
    for (lf::SceneObject* O : lf::SceneObject::All())
        if (O->GetComponent<PopupCommon>() && !O->IsDestroying()) ++Popups;
    return Popups;
}

}  // namespace content_fixture
