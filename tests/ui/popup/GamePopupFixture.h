#pragma once
// A running game for the game's popups and the clear sequence: the test harness's managers over the
// bundled content (a real database in a fresh private folder), the popup and clear-effect templates, the
// advertising stand-ins in their "ready" mode with short countdowns and the two event components that
// hand their events to the advertising service, the draw of the advertising rules fixed by `Draw`.
// Sounds and opened addresses are recorded; analytics events are read back from the event log.
//
//   class MyTest : public popups_test::GamePopupFixture {};
//   TEST_F(MyTest, Something) { SetParam("gem_of_hint", 10); Player().Gem = 12; ... Step(); }
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/UrlOpener.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Templates.h"
#include "platform/sdk/AttributionEventLog.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/ui/GamePopupTemplates.h"
#include "services/AdService.h"
#include "services/SVC.h"
#include "services/ShowInterstitialScript.h"
#include "services/ShowRewardedVideoScript.h"
#include "services/StageService.h"
#include "support/GameHarness.h"
#include "ui/popup/BasePopup.h"
#include "ui/popup/PopupHooks.h"
#include "util/GameHooks.h"

namespace popups_test {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline nlohmann::json TableRows(const std::string& table) {
    const auto path = std::filesystem::path(LINEFUSE_SOURCE_DIR) / "content" / "tables" / (table + ".json");
    return nlohmann::json::parse(ReadText(path))["rows"];
}

class GamePopupFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        game_ = std::make_unique<lf::testing::GameHarness>();
        lf::render::InstallResourceLoaders();
        GamePopupTemplates::Register();
        lf::sdk::AdsSettings ads;
        ads.Mode = lf::sdk::AdsMode::Ready;
        ads.CountdownSeconds = 0.05f;
        lf::sdk::MediationAds::Instance().SetSettings(ads);
        lf::SceneObject& managers = game_->GameManager()->Object();
        if (!managers.GetComponent<ShowInterstitialScript>()) managers.AddComponent<ShowInterstitialScript>();
        if (!managers.GetComponent<ShowRewardedVideoScript>())
            managers.AddComponent<ShowRewardedVideoScript>();
        if (!SVC::Ad().RectangleBanner) SVC::Ad().LoadRectangleBanner();
        SVC::Ad().DrawOverride = [this] { return Draw; };
        // Sounds are recorded (the audio manager plays nothing headless), addresses are not opened.
        GameHooks::Current().PlaySE = [this](const std::string& name) { Sounds.push_back(name); };
        lf::app::UrlOpener::SetLauncher([this](const std::vector<std::string>& args) {
            if (!args.empty()) OpenedUrls.push_back(args.back());
            return true;
        });
        Step();
    }

    void TearDown() override {
        lf::app::UrlOpener::SetLauncher(nullptr);
        game_.reset();
    }

    void Step(int frames = 1) { game_->Step(frames); }
    lf::app::HeadlessDriver& Driver() { return game_->Driver(); }
    lf::testing::GameHarness& Game() { return *game_; }

    // ---- the game ----
    PlayerEntity& Player() { return GD::M().PlayerEntity.Value(); }
    void SetParam(const std::string& key, float value) { game_->SetParam(key, value); }
    void SetLanguage(int lang) { Player().LanguageType = lang; }
    std::string Word(const std::string& key) { return GM::I()->GetWord(key); }

    // Opens the stages of `level` up to and including `lastCleared` and marks them cleared.
    void ClearStages(int level, int first, int lastCleared) {
        for (int id = first; id <= lastCleared; ++id)
            SVC::Stage().UpdateStageState(level, id, StageState::Clear);
    }

    // ---- what happened ----
    // Analytics events (attribution half) with this name, their parameter texts in order.
    std::vector<std::string> Events(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream lines(ReadText(lf::sdk::AttributionEventLog::FilePath()));
        for (std::string line; std::getline(lines, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || j.value("sdk", "") != "attribution" || j.value("name", "") != name)
                continue;
            std::string param;
            for (auto& [k, v] : j["parameters"].items())
                param = v.is_string() ? v.get<std::string>() : v.dump();
            out.push_back(param);
        }
        return out;
    }
    int SoundCount(const std::string& name) const {
        int n = 0;
        for (auto& s : Sounds) n += s == name;
        return n;
    }

    // Every live popup component of type T.
    template <class T>
    std::vector<T*> Popups() const {
        std::vector<T*> out;
        for (auto& h : GM::I()->DisplayedPopupList())
            if (lf::SceneObject* o = h.Get(); o && !o->IsDestroying())
                if (T* p = o->GetComponent<T>()) out.push_back(p);
        return out;
    }

    // Whether a popup was opened with its show routine: "se_popup" played and the show clip running (a
    // popup given no Show appears at once and silently). Ask within the clip's 0.28 s.
    ::testing::AssertionResult OpenedWithShow(BasePopup* p) const {
        if (!p) return ::testing::AssertionFailure() << "no popup";
        if (SoundCount("se_popup") != 1)
            return ::testing::AssertionFailure() << "se_popup played " << SoundCount("se_popup") << " times";
        if (!p->Clips() || !p->Clips()->IsPlaying(p->ShowAnimeName))
            return ::testing::AssertionFailure() << "the show clip is not playing";
        return ::testing::AssertionSuccess();
    }

    // Taps the centre of an object's rectangle through the pointer input.
    void TapOn(lf::SceneObject& o) {
        lf::ui::UiSystem::LayoutNow();
        auto* rt = o.GetComponent<lf::ui::RectTransform>();
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        lf::ui::Canvas* root = lf::ui::Canvas::RootFor(o);
        const glm::vec2 at = root->WorldToScreen((c[0] + c[2]) * 0.5f);
        Driver().Touch(lf::TouchPhase::Began, at);
        Step();
        Driver().Touch(lf::TouchPhase::Ended, at);
        Step();
    }
    // Taps a point of the 640 x 1136 design (origin at the centre, y up) on the default screen.
    void TapAt(glm::vec2 design) {
        const glm::vec2 at(320.0f + design.x, 568.0f + design.y);
        Driver().Touch(lf::TouchPhase::Began, at);
        Step();
        Driver().Touch(lf::TouchPhase::Ended, at);
        Step();
    }
    void TapOn(lf::ui::Button* b) {
        ASSERT_NE(b, nullptr);
        TapOn(b->Object());
    }

    // Steps until no advertisement covers the screen, closing each one as the player would once its
    // countdown has run.
    void CloseAds(int maxFrames = 120) {
        auto& ads = lf::sdk::MediationAds::Instance();
        for (int i = 0; i < maxFrames; ++i) {
            if (!ads.IsShowingInterstitial() && !ads.IsShowingRewardedVideo()) return;
            ads.CloseShowing();
            Step();
        }
    }

    int Draw = 1;  // the advertising draw (1..99)
    std::vector<std::string> Sounds;
    std::vector<std::string> OpenedUrls;
    std::unique_ptr<lf::testing::GameHarness> game_;
};

}  // namespace popups_test
