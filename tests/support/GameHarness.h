#pragma once
// The game's long-lived managers for tests, ready to use without a content server:
//
//   lf::testing::GameHarness Game({.Params = {{"count_of_unlock_stage", 2}}});
//   SVC::Stage().UnLockNextStage(1, 1);
//   float W = GM::I()->GetParam("line_width");
//   Game.SetParam("count_of_unlock_level", 5);   // later changes: straight into the dictionary
//   Game.Step(3);                                 // frames of the headless engine the harness owns
//
// The constructor makes a private data folder (a fresh temporary folder with its own key store), starts a
// headless engine (HeadlessDriver, so there must be no other App in the test), creates the objects the
// "Loading" scene holds (application manager, data manager with its model and parser, audio and vibrate
// managers; they survive scene loads), opens the player tables, fills the master tables from the
// repository's content/ folder (published in memory once per process, parsed straight into the
// database), and runs the application manager's Init plus what the data manager does after it (launch
// count, unlocks, level cells). No scene is loaded: load one with Driver().Start(...) or
// lf::SceneManager::LoadScene.
//
// The destructor destroys the engine (every object), removes the folder and resets the global hooks and
// plug-in stand-ins, so tests stay independent in one process.
#include <map>
#include <memory>
#include <string>

#include "platform/app/HeadlessDriver.h"

class TQGameManager;
class TQDataManager;
class TQDataManagerModel;
class TQAudioManager;

namespace lf::testing {

class GameHarness {
  public:
    struct Options {
        // Parameter values written into the parameter table before Init (a key that does not exist is
        // added), so Init and everything after it see them.
        std::map<std::string, float> Params;
        // When false, Init is not run: the master tables are filled and the player tables opened, but the
        // dictionaries, the first level and the plug-ins wait for a call of RunInit().
        bool RunInit = true;
        // Frame time of the headless engine.
        float Dt = 1.0f / 60.0f;
    };

    GameHarness();
    explicit GameHarness(const Options& Opt);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // GM::I()->Init() and the data manager's closing steps (launch count, unlocks, level cells; no scene
    // load). Only needed with Options::RunInit false.
    void RunInit();

    // Changes (or adds) a parameter in the live dictionary: GetParam answers the new value at once.
    void SetParam(const std::string& Key, float Value);
    // The same for a word of the player's current language and for an SDK identifier.
    void SetWord(const std::string& Key, const std::string& Text);
    void SetSdkId(const std::string& Key, const std::string& Id);

    // Empties the player progress (level and stage rows) in memory and in the database, as on a first
    // launch, without running Init again.
    void ClearProgress();

    void Step(int Frames = 1) { driver_->Step(Frames); }
    lf::app::HeadlessDriver& Driver() { return *driver_; }

    // The private data folder (database, key store, event log).
    const std::string& DataDir() const { return dir_; }
    TQGameManager* GameManager() const;
    TQDataManager* DataManager() const;
    TQDataManagerModel& Model() const;
    TQAudioManager* AudioManager() const;

    // The three published master documents of content/ (plain JSON), built once per process.
    static const std::string& VersionText();
    static const std::string& GameText();
    static const std::string& StageText();
    // A game document with parameter values replaced or added.
    static std::string GameTextWith(const std::map<std::string, float>& Params);

  private:
    std::string dir_;
    std::unique_ptr<lf::app::HeadlessDriver> driver_;
};

}  // namespace lf::testing
