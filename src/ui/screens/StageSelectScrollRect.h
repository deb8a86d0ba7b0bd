#pragma once
// The stage list of the stage select screen: a BaseScrollRect that, when first activated, loads the
// cell template (ResourcesData::CellPath + "CellStage") and creates one CellStage per visible stage of
// SVC::Stage().CurrentLevel (GenerateCell), all sharing the level picture, which is loaded once.
//
// Entered from a level card (SVC::Common().CanShowStageSelectAnim) the cells arrive one by one, cell k
// after a wait of 0.05 s (k <= 11), 0.03 s (12 <= k <= 16) or 0.01 s (k >= 17), each playing its entry
// clip, and the list stays at the top. Otherwise every cell is created in the first frame, in its final
// pose, and the list is put back at SVC::Common().StageSelectScrollPosY. Every frame after the cells
// exist the list's normalized vertical position (1 = top) is stored back there.
#include <memory>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "ui/scroll/BaseScrollRect.h"

namespace lf {
class Template;
class Texture;
}  // namespace lf
class CellStage;

class StageSelectScrollRect : public BaseScrollRect {
  public:
    static constexpr const char* CellName = "CellStage";

    std::shared_ptr<const lf::Template> StageCell;

    void OnFirstActivate() override;
    void OnFrame() override;

    // Creates every cell of the current level (see above).
    lf::Routine GenerateCell();

    // The wait before the k-th cell (1-based) of an animated entry.
    static float CellDelay(int k);

    // True once GenerateCell has created every cell.
    bool IsGenerated() const { return generated_; }
    std::vector<CellStage*> Cells() const;

  private:
    CellStage* MakeCell(std::int32_t Level, std::int32_t StageId, std::shared_ptr<lf::Texture> Texture,
                        bool Animate);
    bool generated_ = false;
};
