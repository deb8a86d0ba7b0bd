/*
 * Connects the settings buttons to the player record, the audio manager and the push service. On
 * first activation the texts and switches are filled from the current data, then each button gets
 * a listener that plays the tap sound and calls one method. The setters show the new state, write
 * it to the record and pass it on to the running service. The language popup calls back into
 * RefreshTexts, while the policy and licence pages open through DocumentPresenter.
 */
#include "ui/screens/SettingPresenter.h"

#include "audio/TQAudioManager.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "services/PushService.h"
#include "services/SVC.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupLang.h"
#include "ui/screens/DocumentPresenter.h"
#include "util/GlobalSceneName.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

namespace {

// Points into the model's own value, so the setters change the record in place. Null until the
// manager and its model exist; callers then leave the settings alone.
PlayerEntity* Player() {
    TQDataManager* dm = TQDataManager::Instance();
    if (!dm || !dm->TQDataManagerModel) return nullptr;
    return &dm->TQDataManagerModel->PlayerEntity.Value();
}

void Tap() {
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->PlaySE(ResourcesData::SeTap);
}

void SetText(const lf::Handle<lf::ui::Label>& label, const std::string& text) {
    if (lf::ui::Label* l = label.Get()) l->SetText(text);
}

// Shows the button of the setting's current state and hides the other.
void ShowOne(const lf::Handle<lf::ui::Button>& on, const lf::Handle<lf::ui::Button>& off, bool isOn) {
    if (lf::ui::Button* b = on.Get()) b->Object().SetActive(isOn);
    if (lf::ui::Button* b = off.Get()) b->Object().SetActive(!isOn);
}

// The listener holds a handle instead of a raw pointer, so a tap that arrives after the presenter
// is gone does nothing, not even play the sound.
void Bind(const lf::Handle<lf::ui::Button>& button, lf::Handle<SettingPresenter> self,
          void (SettingPresenter::*action)()) {
    if (lf::ui::Button* b = button.Get())
        b->OnClick.AddListener([self, action] {
            if (SettingPresenter* s = self.Get()) {
                Tap();
                (s->*action)();
            }
        });
}

// The argument is fixed when the button is bound: it is the state the tap switches to, not the one
// the button shows.
void Bind(const lf::Handle<lf::ui::Button>& button, lf::Handle<SettingPresenter> self,
          void (SettingPresenter::*action)(bool), bool value) {
    if (lf::ui::Button* b = button.Get())
        b->OnClick.AddListener([self, action, value] {
            if (SettingPresenter* s = self.Get()) {
                Tap();
                (s->*action)(value);
            }
        });
}

}  // namespace

void SettingPresenter::OnFirstActivate() {
    BaseScenePresenter::OnFirstActivate();
    RefreshTexts();
    RefreshSwitches();
    lf::Handle<SettingPresenter> self(this);
    // Each switch button passes the opposite of what it displays. BgmOn is visible while music is
    // on, so tapping it calls SetBgm(false), which hides BgmOn and shows BgmOff in the same place
    // of the flow.
    Bind(BgmOn, self, &SettingPresenter::SetBgm, false);
    Bind(BgmOff, self, &SettingPresenter::SetBgm, true);
    Bind(SeOn, self, &SettingPresenter::SetSe, false);
    Bind(SeOff, self, &SettingPresenter::SetSe, true);
    Bind(NotiOn, self, &SettingPresenter::SetNoti, false);
    Bind(NotiOff, self, &SettingPresenter::SetNoti, true);
    Bind(BtnLang, self, &SettingPresenter::OpenLanguagePopup);
    Bind(BtnPolicy, self, &SettingPresenter::OpenPolicy);
    Bind(BtnLicense, self, &SettingPresenter::OpenLicense);
    Bind(BtnBack, self, &SettingPresenter::Back);
}

void SettingPresenter::RefreshTexts() {
    // Without the entity service the labels keep the texts they have.
    if (!SVC::Registered().Entity) return;
    SetText(BtnLangText, SVC::GetWord("language_name"));
    SetText(NotiText, SVC::GetWord("settings_noti_text"));
    SetText(LangText, SVC::GetWord("settings_lang_text"));
    SetText(PolicyText, SVC::GetWord("settings_policy_text"));
    SetText(LicenseText, SVC::GetWord("settings_license_text"));
}

void SettingPresenter::RefreshSwitches() {
    const PlayerEntity* player = Player();
    if (!player) return;
    // The volume doubles as the switch: 0.3 shows BgmOn, exactly 0 shows BgmOff.
    ShowOne(BgmOn, BgmOff, player->BgmVolume > 0);
    ShowOne(SeOn, SeOff, player->SeVolume > 0);
    ShowOne(NotiOn, NotiOff, player->EnableNoti);
}

void SettingPresenter::SetBgm(bool On) {
    ShowOne(BgmOn, BgmOff, On);
    PlayerEntity* player = Player();
    if (!player) return;
    // Switching off overwrites the stored volume with 0, so no earlier level is left to return to
    // and switching on has to take it from the parameter.
    player->BgmVolume = On ? SVC::GetParam("bgm_volume") : 0.0f;
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->SetBgmVolume(player->BgmVolume);
}

void SettingPresenter::SetSe(bool On) {
    ShowOne(SeOn, SeOff, On);
    PlayerEntity* player = Player();
    if (!player) return;
    player->SeVolume = On ? SVC::GetParam("se_volume") : 0.0f;
    // The audio manager gets the value just stored, so what is heard and what is saved agree.
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->SetSEVolume(player->SeVolume);
}

void SettingPresenter::SetNoti(bool On) {
    ShowOne(NotiOn, NotiOff, On);
    PlayerEntity* player = Player();
    if (!player) return;
    player->EnableNoti = On;
    // The flag is stored even when no push service is registered; only the subscription change is
    // skipped then.
    if (SVC::Registered().Push) SVC::Push().SetSubscribe(On);
}

void SettingPresenter::OpenLanguagePopup() {
    // A popup that is on its way out does not count, so the button works again as soon as hiding
    // starts.
    if (PopupLang* open = LangPopup.Get(); open && !open->IsHiding()) return;  // one at a time
    auto tmpl = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Lang), false);
    lf::SceneObject* o = tmpl ? tmpl->Instantiate() : nullptr;
    PopupLang* popup = o ? o->GetComponent<PopupLang>() : nullptr;
    if (!popup) {
        // An instance without the PopupLang component could be neither initialised nor shown, so
        // it is removed again.
        if (o) lf::SceneObject::Destroy(o);
        return;
    }
    LangPopup = lf::Handle<PopupLang>(popup);
    lf::Handle<SettingPresenter> self(this);
    lf::Handle<PopupLang> weak(popup);
    // The callback runs after this method has returned, when the screen or the popup may be gone,
    // so both are reached through handles. The texts are refreshed before the popup hides, and a
    // popup already hiding is not told to hide twice.
    popup->Init([self, weak] {
        if (SettingPresenter* s = self.Get()) s->RefreshTexts();
        PopupLang* p = weak.Get();
        if (p && !p->IsHiding()) p->Hide(nullptr);
    });
    popup->Show(nullptr);
}

void SettingPresenter::OpenPolicy() {
    // Read inside the game: the policy in the player's language, published with the content.
    DocumentPresenter::Open(DocumentPresenter::Kind::Privacy);
}

void SettingPresenter::OpenLicense() {
    // Read inside the game: the licences of the libraries and fonts, gathered at build time.
    DocumentPresenter::Open(DocumentPresenter::Kind::Licences);
}

void SettingPresenter::Back() {
    // Never reset here, so further taps while the scene changes do not request Title again. They
    // still make the tap sound, because Bind plays it before calling Back.
    if (leaving_) return;
    leaving_ = true;
    lf::SceneManager::LoadScene(GlobalSceneName::Title);
}
