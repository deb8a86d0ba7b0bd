#pragma once
// The game state holder: which stage document is to be played and whether the stage is stopped, in play
// or cleared. One per application run, created and owned by the application manager, which makes it the
// current one (SetCurrent) while it lives; reached as GIMMICK::I().
//
// GameState is an observable value that is replaced, not reset: LoadStageEntity puts a fresh value holding
// Stop in place, stage building (GimmickModel) a fresh one holding Play, and the clear test (GameObserver)
// sets the current one to Clear. Readers poll it every frame; a reader that kept an old value object keeps
// seeing that object's state. Before the first stage load it holds no value object (IsPlay() is false).
#include <memory>
#include "platform/io/Json.h"

#include "data/stage/StageDocument.h"
#include "platform/rx/ReactiveProperty.h"

struct StageEntity;
struct PlayerStageEntity;

class GimmickManager {
  public:
    enum class State : int { Stop = 0, Play = 1, Clear = 2 };
    using StateValue = lf::rx::ReactiveProperty<State>;

    GimmickManager() = default;

    std::shared_ptr<StateValue> GameState;
    // The parsed stage document (null before the first load, or for a text that is not JSON).
    lf::Json StageJson;
    // Its records, read and checked once here; stage building (and every retry) takes them as they are.
    StageDocument Document;

    // Prepares a stage for play: GameState ← a new value holding Stop; StageJson ← the parse of the
    // stage's document text ("0" stands for "{}"); Document ← its records (entries that cannot be read or
    // built are logged and left out). A stage whose document record is missing is logged and parsed as
    // the empty document.
    void LoadStageEntity(const StageEntity& Stage);
    // The same from a document text (single-stage runs of a document from disk).
    void LoadStageText(const std::string& Text);

    // The player-stage record of the stage being played, looked up afresh on every read (may be null).
    std::shared_ptr<PlayerStageEntity> CurrentPlayerStageEntity() const;

    // Whether a value object exists and holds `s`.
    bool IsState(State s) const { return GameState && GameState->Value() == s; }
    bool IsPlay() const { return IsState(State::Play); }

    // The same as GIMMICK::I().
    static GimmickManager& I();
    // The application manager's holder (null before it has created one and after it is gone).
    static GimmickManager* Current();
    static void SetCurrent(GimmickManager* Holder);
};

struct GIMMICK {
    // The application manager's game state holder (a programming error while there is none).
    static GimmickManager& I();
};
