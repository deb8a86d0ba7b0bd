#pragma once
// The level select in the running game: the harness's managers over the bundled content (two levels, the
// second locked on a first start), the popup templates, the real "Title" and "StageSelect" scenes.
#include <gtest/gtest.h>

#include <string>

#include "../popup/GamePopupFixture.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/InGameScene.h"
#include "scenes/StageSelectScene.h"
#include "scenes/TitleScene.h"
#include "ui/screens/CellLevel.h"
#include "ui/screens/LevelSelectPresenter.h"
#include "util/GlobalSceneName.h"

namespace level_select_test {

class LevelSelectFixture : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        if (!lf::SceneManager::HasScene(GlobalSceneName::StageSelect)) StageSelectScene::Register();
        if (!lf::SceneManager::HasScene(GlobalSceneName::InGame)) InGameScene::Register();
        TitleScene::Register();
    }
    void OpenTitle() {
        lf::SceneManager::LoadScene(GlobalSceneName::Title);
        Step(2);
    }
    static LevelSelectPresenter* Presenter() {
        lf::SceneObject* o = lf::SceneObject::Find("LevelSelectPresenter");
        return o ? o->GetComponent<LevelSelectPresenter>() : nullptr;
    }
    // The card showing a level (the copies after the carousel's template).
    static CellLevel* Card(int level) {
        LevelSelectPresenter* p = Presenter();
        if (!p || !p->PageContent) return nullptr;
        const auto& children = p->PageContent->Object().Children();
        for (std::size_t i = 1; i < children.size(); ++i)
            if (auto* c = children[i]->GetComponent<CellLevel>(); c && c->Level == level) return c;
        return nullptr;
    }
    // A tap at a screen point (pixels, origin bottom-left), each phase in its own frame.
    void Tap(glm::vec2 at) {
        Driver().Touch(lf::TouchPhase::Began, at);
        Step();
        Driver().Touch(lf::TouchPhase::Ended, at);
        Step();
    }
    static std::string SceneName() { return lf::SceneManager::ActiveScene().Name(); }
};

}  // namespace level_select_test
