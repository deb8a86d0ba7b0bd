#include "services/ShareService.h"

#include <cmath>
#include <limits>

#include "audio/TQAudioManager.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Gallery.h"
#include "services/SVC.h"
#include "util/ResourcesData.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQResourceCommon.h"
#include "util/TQUtil.h"

// An existing instance wins over creating a holder, so a service placed in a scene is the one
// used.
ShareService* SVC::Share() {
    if (ShareService* s = ShareService::Instance()) return s;
    // No scene brought the service: give it a surviving object of its own.
    lf::SceneObject* holder = lf::SceneObject::Create("ShareService");
    return holder->AddComponent<ShareService>();
}

namespace {

PlayerEntity* Player() {
    TQDataManager* dm = TQDataManager::Instance();
    if (!dm || !dm->TQDataManagerModel) return nullptr;
    return &dm->TQDataManagerModel->PlayerEntity.Value();
}

std::int64_t Interval() {
    const float v = SVC::GetParam("interval_of_share");
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(static_cast<double>(v));
    // Far beyond any real interval; keeps the sum with the clock inside 64 bits.
    constexpr double Limit = 1e15;
    return static_cast<std::int64_t>(std::clamp(t, -Limit, Limit));
}

}  // namespace

std::string ShareService::ImagePath() const {
    return (lf::io::Paths::PersistentDataPath() / IMAGE_FILE).string();
}

std::shared_ptr<lf::Texture> ShareService::CaptureScreen() {
    const glm::ivec2 size = lf::Camera::OutputSize();
    if (size.x <= 0 || size.y <= 0) return nullptr;
    // The frame is drawn once more into a surface of our own: the same picture on every backend (the
    // window's buffer is gone once it has been presented; headless runs may draw nowhere).
    std::unique_ptr<lf::render::RenderDevice> device =
        lf::render::RenderDevice::CreateOffscreen(size.x, size.y);
    if (!device) return nullptr;
    lf::render::InstallResourceLoaders();
    lf::render::RenderSystem::RenderFrame(*device);
    // The pixels are read out before returning, because the unique_ptr destroys the offscreen
    // device at that point.
    return device->ReadPixels();
}

lf::Routine ShareService::LoadScreenshot() {
    // Raised before the first suspension, so a Share that starts while this routine waits for the
    // end of the frame holds back its popup.
    IsLoading = true;
    co_await lf::EndOfFrame{};
    std::shared_ptr<lf::Texture> picture = CaptureScreen();
    if (picture) {
        picture->Smooth = true;
        // A failed write is only logged: the popup uses the picture in memory, so sharing goes on
        // without the file.
        if (!picture->SavePng(ImagePath()))
            TQAdvancedDebugLog::LogWarning("share: cannot write the screenshot " + ImagePath());
        Texture = picture;
        ImageSprite = lf::Sprite::FromTexture(picture, 0.0f, 0.0f);
    } else {
        // A failed capture leaves Texture and ImageSprite as they were.
        TQAdvancedDebugLog::LogWarning("share: the screen could not be captured");
    }
    // Reached with or without a picture; otherwise Share would wait on the flag forever.
    IsLoading = false;
}

lf::Routine ShareService::Share(Callback SuccessEvent, Callback CancelEvent, Callback EndEvent) {
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->PlaySE(ResourcesData::SeCameraShere);
    while (IsLoading) co_await lf::NextFrame{};
    ShowPopup(std::move(SuccessEvent), std::move(CancelEvent), std::move(EndEvent));
}

void ShareService::ShowPopup(Callback SuccessEvent, Callback CancelEvent, Callback EndEvent) {
    if (!OpenPopup) {
        TQAdvancedDebugLog::LogError("share: no share popup template");
        TQUtil::SafeCall(CancelEvent);
        TQUtil::SafeCall(EndEvent);
        return;
    }
    LastPopup = lf::Handle<lf::Component>(OpenPopup(*this, std::move(SuccessEvent), std::move(CancelEvent)));
    if (!EndEvent) return;
    if (!LastPopup.Get()) {
        EndEvent();
        return;
    }
    StartRoutine(WatchPopupEnd(LastPopup, std::move(EndEvent)));
}

lf::Routine ShareService::WatchPopupEnd(lf::Handle<lf::Component> Popup, Callback EndEvent) {
    // The popup destroys itself once hidden, whichever way it went (closed, shared with or without a
    // reward); a scene change destroys it too.
    while (Popup.Get()) co_await lf::NextFrame{};
    TQUtil::SafeCall(EndEvent);
}

bool ShareService::CanShareEffect() const {
    const PlayerEntity* player = Player();
    if (!player) return false;
    return TQTimeUtil::GetNow() > player->ShareEffectAt;
}

void ShareService::SetNextShareTime() {
    PlayerEntity* player = Player();
    if (!player) return;
    // With a clock of 1000 and an interval of 600 this stores 1600; CanShareEffect compares
    // strictly, so the next reward is due at 1601.
    player->ShareEffectAt = TQTimeUtil::GetNow() + Interval();
}

void ShareService::SaveScreenShot(std::function<void(const std::string& Error)> SaveCB) {
    // Passes whatever Texture holds now, which is empty once the popup has closed, so saving
    // belongs before that.
    lf::sdk::Gallery::SaveImage(Texture, ALBUM_NAME, GALLERY_FILE, std::move(SaveCB));
}
