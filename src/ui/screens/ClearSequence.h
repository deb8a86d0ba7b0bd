#pragma once
// What follows a stage clear, run by the in-game watcher (GameObserver) in the frame in which the clear
// test set the game state to Clear:
//   1. the cleared level and stage are taken from the progression as they are now;
//   2. the stage is marked cleared and saved, before anything else can happen;
//   3. exactly one of, asked in this order (each rule is asked only when the earlier ones said no, and
//      keeps its own bookkeeping when it says yes):
//      a. notifications are due to be switched on: they are, then the result popup;
//      b. a store review is due: the result popup, and the review request over it in the same frame;
//      c. a full-screen advertisement is due: it is shown, and the result popup opens when it has closed
//         (at once when none was ready);
//      d. otherwise the result popup.
// The result popup is shown exactly once, for the remembered stage, in every branch.
#include <cstdint>

class GameObserver;
class PopupResult;
class PopupCommon;

namespace ClearSequence {

// The sequence above.
void Run(GameObserver& Observer);

// Instantiates the result popup, Init(Level, StageId), ShowClear(), and plays "se_clear". Returns the
// popup (nullptr without its template).
PopupResult* ShowPopupResult(GameObserver& Observer, std::int32_t Level, std::int32_t StageId);

// The review request: hides the rectangle banner while it is open (and shows it again when it has
// closed), asks with "review_appeal_text" and a button captioned "force_update_btn_text"; its button
// opens the store page "review_url_android" with the platform's URL opener and closes it, its close button
// and background only close it. Returns the popup (nullptr without its template).
PopupCommon* ShowReviewPopup(GameObserver& Observer);

}  // namespace ClearSequence
