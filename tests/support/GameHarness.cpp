/*
 * Sets up a game with loaded master data inside the test process, without a server or a download.
 * The first harness reads content/ and parses it into a template database; each harness then works
 * on its own copy in a fresh folder, with a headless driver and the manager components on top. Key
 * store, database and data folder paths are process-wide: the constructor claims them and the
 * destructor clears them, so harnesses must not overlap. Options.Params goes through the parser
 * into the copied database, while SetParam, SetWord and SetSdkId change only dictionaries in
 * memory.
 */
#include "support/GameHarness.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/io/Json.h"

#include "audio/TQAudioManager.h"
#include "audio/TQVibrateManager.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/dao/AbstructDAO.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQParseManager.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/HeadlessReport.h"
#include "platform/app/Options.h"
#include "platform/io/Paths.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/sdk/Social.h"
#include "publish/Publisher.h"
#include "scenes/ui/UiTemplates.h"
#include "services/SVC.h"
#include "support/ResetGlobals.h"
#include "ui/popup/PopupMasterLoadError.h"
#include "util/TQAdvancedDebugLog.h"

namespace lf::testing {
namespace {

namespace fs = std::filesystem;

struct PublishedContent {
    std::string Version, Game, Stage;
};

// The content is read once, on first use, and shared by every harness of the process. If the
// initializer throws, the static stays uninitialized and the next call tries again.
const PublishedContent& Published() {
    static const PublishedContent Content = [] {
        const publish::Publication Pub = publish::Read(fs::path(LINEFUSE_SOURCE_DIR) / "content");
        if (!Pub.IsOk()) throw std::runtime_error("GameHarness: the repository's content/ has errors");
        return PublishedContent{Pub.VersionText, Pub.GameText, Pub.StageText};
    }();
    return Content;
}

// create_directory returns true only for a folder it made, so a taken name leads to another random
// number. After 1000 failed attempts it throws, which also ends the loop when the temporary folder
// cannot be written.
fs::path FreshDir() {
    const fs::path Base = fs::temp_directory_path();
    for (int Attempt = 0; Attempt < 1000; ++Attempt) {
        fs::path Dir = Base / ("lf-game-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
        std::error_code Ec;
        if (fs::create_directory(Dir, Ec)) return Dir;
    }
    throw std::runtime_error("GameHarness: cannot create a temporary folder");
}

// Replaces the number in rows whose keyword is in Params and appends a row for each keyword that
// is left. With Params a and b and only a in the table, a's number changes and b becomes a new
// last row.
void WriteParams(lf::Json& Table, const std::map<std::string, float>& Params) {
    // [ {column names}, {definitions}, {row}, ... ] where members count by position.
    if (!Table.is_array() || Table.size() < 2) throw std::runtime_error("GameHarness: no parameter table");
    // Positions of the three columns, -1 until found. Column names in the order id, keyword,
    // number give 0, 1 and 2. Rows are read by these positions and not by member name.
    int KeywordAt = -1, NumberAt = -1, IdAt = -1, At = 0;
    for (const auto& Name : Table[0]) {
        const std::string N = Name.get<std::string>();
        if (N == "keyword") KeywordAt = At;
        if (N == "number") NumberAt = At;
        if (N == "id") IdAt = At;
        ++At;
    }
    if (KeywordAt < 0 || NumberAt < 0 || IdAt < 0) throw std::runtime_error("GameHarness: parameter columns");
    // Keywords still waiting for a row. A match removes its keyword, so if a keyword occurs twice
    // only the first row is changed.
    std::map<std::string, float> Missing = Params;
    long long MaxId = 0;
    for (std::size_t R = 2; R < Table.size(); ++R) {
        auto& Row = Table[R];
        auto Item = Row.begin();
        std::advance(Item, IdAt);
        // Taken before the keyword test below, so rows that do not match count too. A new id must
        // be above all existing ones: with 7 as the highest, the first appended row gets 8.
        MaxId = std::max(MaxId, Item->get<long long>());
        auto Key = Row.begin();
        std::advance(Key, KeywordAt);
        auto Found = Missing.find(Key->get<std::string>());
        if (Found == Missing.end()) continue;
        auto Number = Row.begin();
        std::advance(Number, NumberAt);
        *Number = Found->second;
        Missing.erase(Found);
    }
    for (const auto& [Key, Value] : Missing) {
        lf::Json Row = lf::Json::object();
        int Index = 0;
        // Walks the column names so that the new row has a member for each column; those without a
        // known value get an empty text.
        for (const auto& Name : Table[0]) {
            const std::string N = Name.get<std::string>();
            if (Index == IdAt)
                Row[N] = ++MaxId;
            else if (Index == KeywordAt)
                Row[N] = Key;
            else if (Index == NumberAt)
                Row[N] = Value;
            else
                Row[N] = "";
            ++Index;
        }
        Table.push_back(std::move(Row));
    }
}

}  // namespace

const std::string& GameHarness::VersionText() {
    return Published().Version;
}
const std::string& GameHarness::GameText() {
    return Published().Game;
}
const std::string& GameHarness::StageText() {
    return Published().Stage;
}

std::string GameHarness::GameTextWith(const std::map<std::string, float>& Params) {
    // Without changes the published text is returned as it is, with no parsing and writing back.
    // Otherwise at() throws if the document lacks the parameter table.
    if (Params.empty()) return GameText();
    lf::Json Doc = lf::Json::parse(GameText());
    WriteParams(Doc.at("gameMaster").at("parameter"), Params);
    return Doc.dump();
}

GameHarness::GameHarness() : GameHarness(Options{}) {}

namespace {

// The master tables of content/ are written once per process into a template database (with its own key
// store); each harness starts from a copy of both files, which is much faster than parsing the documents
// again.
class MasterTemplate {
  public:
    // Built by the first harness and destroyed at the normal end of the process, when the
    // destructor removes its folder.
    static const MasterTemplate& Get() {
        static const MasterTemplate Template;
        return Template;
    }
    ~MasterTemplate() {
        std::error_code Ec;
        fs::remove_all(dir_, Ec);
    }
    // Key store and database are copied as a pair, since the database was written while this key
    // store was the active one.
    void CopyInto(const fs::path& Dir) const {
        fs::copy_file(dir_ / "Data.bytes", Dir / "Data.bytes", fs::copy_options::overwrite_existing);
        fs::copy_file(dir_ / AbstructDAO::Define::DB_NAME, Dir / AbstructDAO::Define::DB_NAME,
                      fs::copy_options::overwrite_existing);
    }

  private:
    // Points the process-wide key store and database paths at the template folder, parses the
    // three documents there and clears both paths at the end. A harness must therefore set its own
    // paths only after the template exists.
    MasterTemplate() : dir_(FreshDir()) {
        if (auto Made = KeyStoreUtility::CreateKeyStore(dir_ / "Data.bytes", true); !Made)
            throw std::runtime_error("GameHarness: key store: " + Made.Error());
        KeyStoreUtility::SetKeyStorePath(dir_ / "Data.bytes");
        AbstructDAO::Define::SetDatabasePath((dir_ / AbstructDAO::Define::DB_NAME).string());
        BaseDAO Dao;
        // The parser asks for an access object by table name. One object serves all tables by
        // changing its TableName, so an earlier reference follows the latest table asked for.
        auto Retarget = [&Dao](const std::string& Table) -> BaseDAO& {
            Dao.TableName = Table;
            return Dao;
        };
        for (const std::string* Text : {&VersionTextOf(), &GameTextOf(), &StageTextOf()}) {
            const TQParseManager::ParseOutcome Outcome = TQParseManager::ParseDataNow(*Text, Retarget);
            // A document that fails to parse stops the set-up, because a half-filled template
            // would be copied into every later harness.
            if (!Outcome.Succeeded)
                throw std::runtime_error("GameHarness: master data: " + Outcome.FirstError);
        }
        KeyStoreUtility::SetKeyStorePath({});
        AbstructDAO::Define::SetDatabasePath("");
    }
    static const std::string& VersionTextOf() { return Published().Version; }
    static const std::string& GameTextOf() { return Published().Game; }
    static const std::string& StageTextOf() { return Published().Stage; }

    fs::path dir_;
};

}  // namespace

// The order matters: old globals are reset, the template is built, its files are copied, the paths
// are set, and only then are the driver and the managers created, which work with those paths.
GameHarness::GameHarness(const Options& Opt) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ResetGameGlobals();
    // Has to come before the paths are set below: the first call sets the key store path for
    // itself and clears it again, which would undo the harness's own setting.
    const MasterTemplate& Template = MasterTemplate::Get();
    const fs::path Dir = FreshDir();
    dir_ = Dir.string();
    Template.CopyInto(Dir);
    lf::io::Paths::SetDataDir(Dir);
    lf::io::Paths::SetCacheDir(Dir / "cache");
    KeyStoreUtility::SetKeyStorePath(Dir / "Data.bytes");
    KeyStoreUtility::SetOwnStorePath(Dir / "Local.bytes");
    UiTemplates::Register();

    lf::app::HeadlessConfig Config;
    Config.Dt = Opt.Dt;
    driver_ = std::make_unique<lf::app::HeadlessDriver>(Config);

    // The objects of the "Loading" scene; the application manager's services are created here, so its
    // first activation does not start the download sequence.
    lf::SceneObject* Managers = lf::SceneObject::Create("Managers");
    TQDataManager* Data = Managers->AddComponent<TQDataManager>();
    Managers->AddComponent<TQAudioManager>();
    Managers->AddComponent<TQVibrateManager>();
    TQGameManager* Game = Managers->AddComponent<TQGameManager>();
    Game->CreateServices();
    Data->InitPlayerDAO();

    if (!Opt.Params.empty()) {
        // Parses the whole game document again with the changed parameters, this time through the
        // data manager's access objects. The changes land in this harness's copy, and the template
        // stays as it was.
        auto Dao = [Data](const std::string& Table) -> BaseDAO& { return Data->GetBaseDAO(Table); };
        const TQParseManager::ParseOutcome Outcome =
            TQParseManager::ParseDataNow(GameTextWith(Opt.Params), Dao);
        if (!Outcome.Succeeded) throw std::runtime_error("GameHarness: master data: " + Outcome.FirstError);
    }
    // Nothing is downloaded, so the end of each document is reported by hand. This comes after the
    // parameters are written and before RunInit.
    Data->OnParseEnd(DownloadTypes::Version);
    Data->OnParseEnd(DownloadTypes::Game);
    Data->OnParseEnd(DownloadTypes::Stage);
    if (Opt.RunInit) RunInit();
}

// The driver goes first, so objects are destroyed while the paths are still set and the folder
// still exists. Clearing the paths afterwards keeps later code in the process from reaching into
// the removed folder.
GameHarness::~GameHarness() {
    driver_.reset();
    ResetGameGlobals();
    KeyStoreUtility::SetKeyStorePath({});
    KeyStoreUtility::SetOwnStorePath({});
    AbstructDAO::Define::SetDatabasePath("");
    lf::io::Paths::SetCacheDir({});
    lf::io::Paths::SetDataDir({});
    // A destructor must not let an exception out, so a failed removal ends in the error code.
    std::error_code Ec;
    fs::remove_all(dir_, Ec);
}

void GameHarness::RunInit() {
    TQGameManager* Game = GameManager();
    Game->Init();
    // What the data manager does next, without loading a scene.
    auto Previous = std::move(TQDataManager::OnReadyOverride);
    // The empty function stands in for the ready step during this one call. The previous override
    // is put back afterwards, so one set by a test stays in force.
    TQDataManager::OnReadyOverride = [] {};
    DataManager()->OnInitDataFinished();
    TQDataManager::OnReadyOverride = std::move(Previous);
}

// Changes only the dictionary in memory; the parameter table in the database keeps its value. If
// no dictionary is loaded, one is created that holds just this entry.
void GameHarness::SetParam(const std::string& Key, float Value) {
    auto& Dict = GameManager()->EntityService->ParameterDict;
    if (!Dict) Dict.emplace();
    (*Dict)[Key] = Value;
}

void GameHarness::SetWord(const std::string& Key, const std::string& Text) {
    auto& Dict = GameManager()->EntityService->WordDict;
    // Words are stored by language first, so the text applies to the language the player has at
    // this moment. After a change of language the word has to be set again.
    if (!Dict) Dict.emplace();
    (*Dict)[Model().PlayerEntity.Peek().LanguageType][Key] = Text;
}

void GameHarness::SetSdkId(const std::string& Key, const std::string& Id) {
    auto& Dict = GameManager()->EntityService->SdkIdsDict;
    if (!Dict) Dict.emplace();
    (*Dict)[Key] = Id;
}

// Progress is held twice, in the model's lists and in database tables, and both have to go: with
// the lists alone cleared, the stored rows would remain.
void GameHarness::ClearProgress() {
    Model().PlayerLevelList.Clear();
    Model().PlayerStageList.Clear();
    Model().PlayerLevelList.ResetAccess();
    Model().PlayerStageList.ResetAccess();
    DataManager()->GetBaseDAO(PlayerLevelEntity::TableName).DropTable();
    DataManager()->GetBaseDAO(PlayerStageEntity::TableName).DropTable();
}

TQGameManager* GameHarness::GameManager() const {
    return TQGameManager::Instance();
}
TQDataManager* GameHarness::DataManager() const {
    return TQDataManager::Instance();
}
// Dereferences the data manager without a check, so it may be used only while the driver and its
// managers exist.
TQDataManagerModel& GameHarness::Model() const {
    return *TQDataManager::Instance()->TQDataManagerModel;
}
TQAudioManager* GameHarness::AudioManager() const {
    return TQAudioManager::Instance();
}

}  // namespace lf::testing
