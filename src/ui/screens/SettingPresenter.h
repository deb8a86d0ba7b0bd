#pragma once
// The settings screen (scene "Setting"): music and sound effects on or off, notifications on or off, the
// language, and the privacy policy and licence pages in the browser. Every setting is the player record's
// (BgmVolume, SeVolume, EnableNoti, LanguageType); changes reach the database with the next save of the
// player data (at the latest when the application is paused).
//
// For each switch exactly one of its two buttons is visible: the "on" button while the setting is on.
// Tapping the "on" button switches the setting off (volume 0, or EnableNoti false and the topic
// unsubscribed); tapping the "off" button switches it on, music and effects at the parameters
// "bgm_volume" and "se_volume" (not the volume the player had before). Every tap plays "se_tap" first.
// BtnLang opens the language popup; a choice there stores the language, refreshes this screen's texts and
// closes the popup. BtnPolicy and BtnLicense open the common words "policy_url" and "licence_url" with
// lf::app::UrlOpener (only http and https addresses; anything else is refused with a log line). BtnBack
// loads "Title".
//
// The scene sets the fields before the presenter is first activated; missing ones are skipped.
#include "platform/scene/Handle.h"
#include "ui/screens/BaseScenePresenter.h"

namespace lf::ui {
class Button;
class Label;
}  // namespace lf::ui
class PopupLang;

class SettingPresenter : public BaseScenePresenter {
  public:
    lf::Handle<lf::ui::Button> BgmOn, BgmOff, SeOn, SeOff, NotiOn, NotiOff;
    lf::Handle<lf::ui::Button> BtnLang;
    lf::Handle<lf::ui::Label> BtnLangText;
    lf::Handle<lf::ui::Button> BtnPolicy, BtnLicense;
    lf::Handle<lf::ui::Label> BgmText, SeText, NotiText, LangText, PolicyText, LicenseText;
    lf::Handle<lf::ui::Button> BtnBack;

    void OnFirstActivate() override;

    // The texts in the player's current language.
    void RefreshTexts();
    // The switches' visible buttons from the player record.
    void RefreshSwitches();

    void SetBgm(bool On);
    void SetSe(bool On);
    void SetNoti(bool On);
    void OpenLanguagePopup();
    void OpenPolicy();
    void OpenLicense();
    void Back();

    // The language popup of the last BtnLang tap (empty once gone).
    lf::Handle<PopupLang> LangPopup;

  private:
    bool leaving_ = false;
};
