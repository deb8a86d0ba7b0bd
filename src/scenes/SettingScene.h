#pragma once
// The settings scene "Setting": a soft backdrop, a header inside the safe area (back button, a gear and the
// screen's name), a card of four rows (music, sound effects, notifications with their on/off switches;
// the language with a button naming the current one) and two link buttons for the privacy policy and the
// licences, around a SettingPresenter.
//
// Object names: "Main Camera", "SettingCanvas", "SafeArea", "Header", "BtnBack", "Card", "RowBgm",
// "RowSe", "RowNoti", "RowLang", "BgmOn", "BgmOff", "SeOn", "SeOff", "NotiOn", "NotiOff", "BtnLang",
// "BtnPolicy", "BtnLicense", "Presenter" (SettingPresenter).
class SettingScene {
  public:
    static constexpr const char* Name = "Setting";

    // Registers the scene (and the popup templates its language button opens); idempotent.
    static void Register();
};
