#include "ui/screens/BaseScenePresenter.h"

#include "platform/sdk/MediationAds.h"
#include "services/AdService.h"
#include "services/SVC.h"

void BaseScenePresenter::OnFirstActivate() {
    // One scene is loaded at a time, so the presenter's scene is already the active one.
    if (AdService* Registered = SVC::Registered().Ad) {
        AdService& Ad = *Registered;
        Ad.IsShowRectangleBanner = false;
        if (Ad.RectangleBanner) Ad.HideRectangleBanner();
        Ad.LoadRectangleBanner();
    }
    PlayBgm();
}

void BaseScenePresenter::ShowFooterBanner() {
    lf::sdk::MediationAds::Instance().DisplayBanner();
}
