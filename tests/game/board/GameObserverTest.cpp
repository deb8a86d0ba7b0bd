// The game state holder and the clear test.
#include <gtest/gtest.h>

#include "data/entities/PlayerStageEntity.h"
#include "data/entities/StageEntity.h"
#include "data/stage/JsonToObjectUtil.h"
#include "game/GameObserver.h"
#include "game/GimmickManager.h"
#include "game/board/BoardTestSupport.h"
#include "ui/popup/PopupResult.h"

namespace lf::testing::board {
namespace {

using State = GimmickManager::State;
using GameStateTest = BoardTest;

// Result popups open over the board (the clear sequence ends in one).
int ResultPopups() {
    int n = 0;
    // Each object adds 0 or 1. A popup already marked for destruction can still be in the list, so
    // it is left out of the count.
    for (SceneObject* o : SceneObject::All())
        n += o->GetComponent<PopupResult>() != nullptr && !o->IsDestroying();
    return n;
}

// Two pieces of one group, 2 units apart, above a wide wall. Left alone they do not clear the
// stage within the few frames these tests run, so a clear comes from the test destroying them.
// Numbers are written as strings, the form the stage reader takes.
const char* kTwoBalls = R"({"colors": [
  {"id": "1", "inspector": {"position": {"x": "-1", "y": "-4.17", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
   "scale": {"x": "0.45", "y": "0.45", "z": "1"}, "color": "FFFFFF", "tag": "Ball1"}, "parameter": {}},
  {"id": "1", "inspector": {"position": {"x": "1", "y": "-4.17", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
   "scale": {"x": "0.45", "y": "0.45", "z": "1"}, "color": "FFFFFF", "tag": "Ball1"}, "parameter": {}}],
 "gimmicks": [
  {"id": "1", "inspector": {"position": {"x": "0", "y": "-4.6", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
   "scale": {"x": "6.2", "y": "0.4", "z": "1"}, "color": "5B6B7A", "tag": "Wall"}, "parameter": {}}]})";

// A load must replace the state value, not reset it: code still holding the value of the earlier
// stage would otherwise see its clear turn back into Stop.
TEST_F(GameStateTest, LoadingAStageGivesAFreshStopValueAndTheParsedDocument) {
    GimmickManager& manager = GIMMICK::I();
    manager.LoadStageText(kTwoBalls);
    auto first = manager.GameState;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Value(), State::Stop);
    EXPECT_EQ(manager.StageJson["colors"].size(), 2u);
    // The old value is made to differ from Stop before the second load. Without this, a value that
    // was reset in place and one that was replaced would look alike in the checks on its content.
    first->SetValue(State::Clear);
    manager.LoadStageText("0");  // the stored text of an empty stage
    ASSERT_NE(manager.GameState, first);
    EXPECT_EQ(manager.GameState->Value(), State::Stop);
    EXPECT_EQ(first->Value(), State::Clear);  // a reader that kept the old value sees the clear
    EXPECT_TRUE(manager.StageJson.is_object());
    EXPECT_TRUE(manager.StageJson.empty());
}

TEST_F(GameStateTest, LoadStageEntityReadsTheStageDocumentRecord) {
    GimmickManager& manager = GIMMICK::I();
    StageEntity stage;
    stage.JsonId = 3;
    manager.LoadStageEntity(stage);
    // The expected text is found by position, so this relies on the third starter stage being the
    // one whose document has JsonId 3.
    EXPECT_EQ(manager.StageJson, JsonToObjectUtil::ParseDocument(StarterStages()[2].Document));
    stage.JsonId = 999;  // no such record: built empty
    manager.LoadStageEntity(stage);
    // The document loaded just before must be gone too; a failed lookup that kept it would build
    // the wrong stage.
    EXPECT_TRUE(manager.StageJson.is_object() && manager.StageJson.empty());
    EXPECT_EQ(manager.GameState->Value(), State::Stop);
}

TEST_F(GameStateTest, AnEmptyStageIsClearedOnceAndRecorded) {
    auto row = std::make_shared<PlayerStageEntity>();
    row->Id = 1;
    row->Level = 1;
    row->StageId = 4;
    row->State = StageState::New;
    // The row has to be in the list before the stage is played: an empty stage clears within the
    // two frames that PlayDocument steps, and the clear is recorded in the row with the same level
    // and stage, here 1 and 4. The test keeps its own pointer to read the state afterwards.
    GD::M().PlayerStageList.Add(row);
    PlayDocument("0", 1, 4);
    EXPECT_TRUE(GIMMICK::I().IsState(State::Clear));
    ASSERT_NE(Observer(), nullptr);
    EXPECT_TRUE(Observer()->IsCleared());
    EXPECT_EQ(row->State, StageState::Clear);
    EXPECT_EQ(ResultPopups(), 1);
    Step(30);
    EXPECT_EQ(ResultPopups(), 1);  // the test fires once
    EXPECT_TRUE(GIMMICK::I().IsState(State::Clear));
}

// The clear depends on pieces still being in the container, not on whether they are active. Both
// are hidden first, then destroyed one at a time, and only the last removal may clear the stage.
TEST_F(GameStateTest, APieceHiddenButNotDestroyedKeepsTheStageUncleared) {
    PlayDocument(kTwoBalls);
    SceneObject* colors = ContainerAny("Colors");
    ASSERT_EQ(colors->ChildCount(), 2);
    colors->GetChild(0)->SetActive(false);
    colors->GetChild(1)->SetActive(false);
    Step(5);
    EXPECT_TRUE(GIMMICK::I().IsPlay());
    SceneObject::Destroy(colors->GetChild(0));
    Step(2);
    EXPECT_TRUE(GIMMICK::I().IsPlay());
    // Index 0 again, but another piece: the first one has left the container, so the second has
    // moved up.
    SceneObject::Destroy(colors->GetChild(0));
    Step(2);
    EXPECT_TRUE(GIMMICK::I().IsState(State::Clear));
}

TEST_F(GameStateTest, NoClearWhileTheStateIsNotPlay) {
    PlayDocument(kTwoBalls);
    // The state leaves Play before the pieces go, so the container is empty while the watcher must
    // not act. The last check also shows that it does not overwrite Stop.
    GIMMICK::I().GameState->SetValue(State::Stop);
    for (SceneObject* piece : ContainerAny("Colors")->Children()) SceneObject::Destroy(piece);
    Step(3);
    EXPECT_FALSE(Observer()->IsCleared());
    EXPECT_TRUE(GIMMICK::I().IsState(State::Stop));
}

// The watcher hands a clear on through OnClear alone (the in-game scene sets it to the clear sequence): once,
// in the frame of the clear, with the state already Clear; without a hand-over a clear is only watched.
TEST_F(GameStateTest, AClearIsHandedOnOnceThroughOnClearAndOnlyThere) {
    struct Case {
        bool WithHandOver;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.WithHandOver ? "with a hand-over" : "without one");
        PlayDocument(kTwoBalls);
        GameObserver* observer = Observer();
        ASSERT_NE(observer, nullptr);
        ASSERT_TRUE(observer->OnClear) << "the in-game scene sets the hand-over";
        int calls = 0;
        bool clearWhenCalled = false;
        std::uint64_t frameWhenCalled = 0;
        // Done after PlayDocument, since building the scene sets its own hand-over. Taking that
        // away keeps the clear sequence from running, so a result popup could only come from some
        // other path; the case without a hand-over stays like this.
        observer->OnClear = nullptr;
        if (c.WithHandOver)
            observer->OnClear = [&](GameObserver& o) {
                ++calls;
                clearWhenCalled = GIMMICK::I().IsState(State::Clear);
                // Taken inside the call and compared with the count after ten more frames. They
                // are equal only if the count stopped at the clear and the call came in that same
                // frame.
                frameWhenCalled = o.FramesUntilClear();
            };
        for (SceneObject* piece : ContainerAny("Colors")->Children()) SceneObject::Destroy(piece);
        Step(3);
        EXPECT_TRUE(GIMMICK::I().IsState(State::Clear));
        EXPECT_TRUE(observer->IsCleared());
        EXPECT_EQ(ResultPopups(), 0);  // the clear sequence was not run by anything else
        // More frames after the clear give a repeated call the chance to show up in the count.
        Step(10);
        EXPECT_EQ(calls, c.WithHandOver ? 1 : 0);
        if (c.WithHandOver) {
            EXPECT_TRUE(clearWhenCalled);
            EXPECT_EQ(frameWhenCalled, observer->FramesUntilClear());
        }
    }
}

}  // namespace
}  // namespace lf::testing::board
