/*
 * Builds the stage cells in a routine and keeps the scroll position in SVC::Common(). The routine
 * either waits before each cell or creates them all in one pass and then restores the stored
 * position. The generated_ flag links it to OnFrame, which starts storing the position only after
 * the routine has finished.
 */
#include "ui/screens/StageSelectScrollRect.h"

#include <string>

#include "data/cache/EntityService.h"
#include "data/entities/StageEntity.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/ui/UiSystem.h"
#include "services/CommonService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/screens/CellStage.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"

// The waits add up: 11 cells take 0.55 s, 16 take 0.70 s and 20 take 0.74 s, so long lists fill
// quickly after a slower start.
float StageSelectScrollRect::CellDelay(int k) {
    if (k <= 11) return 0.05f;
    if (k <= 16) return 0.03f;
    return 0.01f;
}

void StageSelectScrollRect::OnFirstActivate() {
    BaseScrollRect::OnFirstActivate();
    StageCell = TQResourceCommon::LoadTemplate(ResourcesData::CellPath + CellName, false);
    // Generation still runs without a template: MakeCell returns null for each stage and the list
    // stays empty.
    if (!StageCell)
        TQAdvancedDebugLog::LogError("StageSelectScrollRect: no cell template " + ResourcesData::CellPath +
                                     CellName);
    StartRoutine(GenerateCell());
}

void StageSelectScrollRect::OnFrame() {
    BaseScrollRect::OnFrame();
    // Until every cell exists the position says nothing about where the player is.
    if (generated_) SVC::Common().StageSelectScrollPosY = VerticalNormalizedPosition();
}

CellStage* StageSelectScrollRect::MakeCell(std::int32_t Level, std::int32_t StageId,
                                           std::shared_ptr<lf::Texture> Texture, bool Animate) {
    if (!StageCell) return nullptr;
    lf::SceneObject* o = StageCell->Instantiate();
    CellStage* cell = o ? o->GetComponent<CellStage>() : nullptr;
    if (!cell) return nullptr;
    o->SetName(std::string(CellName) + std::to_string(StageId));
    cell->Init(Level, StageId, std::move(Texture));
    if (Animate)
        cell->Show();
    else
        cell->ShowAtOnce();
    AddChild(o);
    return cell;
}

lf::Routine StageSelectScrollRect::GenerateCell() {
    const std::int32_t level = SVC::Stage().CurrentLevel;
    // Read once before the first wait, so the whole list is built in one mode even if the shared
    // flag changes meanwhile.
    const bool animate = SVC::Common().CanShowStageSelectAnim;
    const std::vector<const StageEntity*> stages = SVC::Entity().GetStageList(level).ToList();
    std::shared_ptr<lf::Texture> texture =
        TQResourceCommon::LoadTexture(ResourcesData::GetLevelBgPath(level));
    int k = 0;
    for (const StageEntity* s : stages) {
        // Skipped before k is raised, so an empty entry costs no wait and does not shift the
        // timing of later cells.
        if (!s) continue;
        ++k;
        if (animate) co_await lf::Seconds{CellDelay(k)};
        MakeCell(s->Level, s->StageId, texture, animate);
    }
    if (!animate) {
        // The content's height comes from the layout pass: run it before placing the list.
        lf::ui::UiSystem::LayoutNow();
        SetVerticalNormalizedPosition(SVC::Common().StageSelectScrollPosY);
    }
    // Set last: if OnFrame stored positions earlier, it could overwrite the saved one before it is
    // restored above.
    generated_ = true;
}

std::vector<CellStage*> StageSelectScrollRect::Cells() const {
    std::vector<CellStage*> out;
    // Objects that are gone or carry no CellStage are left out, so the result can be shorter than
    // ItemObject.
    for (const auto& h : ItemObject)
        if (lf::SceneObject* o = h.Get())
            if (CellStage* c = o->GetComponent<CellStage>()) out.push_back(c);
    return out;
}
