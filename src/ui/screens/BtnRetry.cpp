/*
 * Restarts the stage on a tap: OnClick raises the retry count, then loads InGame directly or from
 * the advertisement's closing callback.
 */
#include "ui/screens/BtnRetry.h"

#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/AdService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/PopupHooks.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"

void BtnRetry::OnFirstActivate() {
    if (auto* button = Object().GetComponent<lf::ui::Button>())
        button->OnClick.AddListener([this] { OnClick(); });
}

void BtnRetry::OnClick() {
    PopupHooks::SE(ResourcesData::SeTap);
    StageService& stage = SVC::Stage();
    // Raised before the advertisement check and the hint update, so both run with this retry
    // already counted: the first retry after 0 is 1.
    stage.CurrentRetryCount = stage.CurrentRetryCount + 1;
    if (SVC::Ad().CanShowFullScreenAdInRetry()) {
        // One interstitial, of the retry placement; the stage starts over when it has closed (at once
        // when none is ready).
        SVC::Ad().ShowFullScreenAd(SVC::GetSdkId("fullscreen_of_retry"), nullptr,
                                   [] { lf::SceneManager::LoadScene(GlobalSceneName::InGame); });
    } else {
        lf::SceneManager::LoadScene(GlobalSceneName::InGame);
    }
    // Placed after the branch, so it follows a retry with or without an advertisement.
    stage.UpdateCanShowHintAnimIfNeeded();
}
