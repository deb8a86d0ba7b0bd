#include "game/GimmickModel.h"

#include <string>

#include "data/stage/JsonToObjectUtil.h"
#include "game/GimmickManager.h"
#include "game/ObjectGenerator.h"
#include "util/TQAdvancedDebugLog.h"

void GimmickModel::OnFirstActivate() {
    CreateStage();
}

void GimmickModel::CreateStage() {
    skipped_ = 0;
    GimmickManager& manager = GIMMICK::I();
    StageJson = manager.StageJson;
    GimmickJsonList = JsonToObjectUtil::GetJsonObjects(StageJson, "gimmicks");
    ColorJsonList = JsonToObjectUtil::GetJsonObjects(StageJson, "colors");
    HintJsonList = JsonToObjectUtil::GetJsonObjects(StageJson, "hints");

    auto each = [this](const std::vector<lf::Json>& list, const char* key, auto create) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto record = JsonToObjectUtil::JsonToObjectVO(list[i]);
            if (!record) {
                ++skipped_;
                TQAdvancedDebugLog::LogWarning(std::string("stage: ") + key + "[" + std::to_string(i) +
                                               "] is not a readable entry; skipped");
                continue;
            }
            (this->*create)(*record);
        }
    };
    each(ColorJsonList, "colors", &GimmickModel::CreateColorGimmick);
    each(GimmickJsonList, "gimmicks", &GimmickModel::CreateGimmick);
    each(HintJsonList, "hints", &GimmickModel::CreateHint);

    if (ObjectGenerator* gen = ObjectGen.Get()) gen->SetColorGimmicksColor();
    manager.GameState = std::make_shared<GimmickManager::StateValue>(GimmickManager::State::Play);
}

void GimmickModel::CreateColorGimmick(const ObjectVO& record) {
    ObjectGenerator* gen = ObjectGen.Get();
    if (!gen || !gen->CreateColorGimmick(record)) ++skipped_;
}

void GimmickModel::CreateGimmick(const ObjectVO& record) {
    ObjectGenerator* gen = ObjectGen.Get();
    if (!gen || !gen->CreateGimmick(record)) ++skipped_;
}

void GimmickModel::CreateHint(const ObjectVO& record) {
    ObjectGenerator* gen = ObjectGen.Get();
    if (!gen || !gen->CreateHint(record)) ++skipped_;
}
