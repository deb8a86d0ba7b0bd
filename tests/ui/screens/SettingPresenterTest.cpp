// The settings screen in its own scene over the game's managers and the bundled content: the switches'
// visible buttons from the player record, what each tap writes (volumes from the parameters, the
// notification switch with the topic subscription), the language popup, the two pages and the way back.
#include "core/TQGameManager.h"
#include "ui/screens/SettingPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/TQAudioManager.h"
#include "platform/sdk/Push.h"
#include "scenes/SettingScene.h"
#include "scenes/TitleScene.h"
#include "services/PushService.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/PopupLang.h"
#include "ui/screens/DocumentPresenter.h"

namespace {

// Drives the settings screen through its scene: a test prepares the player record, calls Open() to
// load the scene, taps the visible button of a switch and reads the effect back from the record,
// the audio manager or the push topics. The record, parameters and language must be set before
// Open(), because the screen is checked against the values in force when it loads. Open() returns
// a presenter that belongs to the scene just loaded, so a test that leaves or reloads the scene
// has to fetch a new one. Shown() and Subscribed() turn the results into plain yes/no answers.
class SettingPresenterTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        SettingScene::Register();
        SetLanguage(1);  // En
        // The two volumes differ from each other, so a music switch that read the effects
        // parameter would be noticed.
        SetParam("bgm_volume", 0.55f);
        SetParam("se_volume", 0.8f);
    }
    SettingPresenter* Open() {
        lf::SceneManager::LoadScene(SettingScene::Name);
        Step(2);
        // A missing object or component gives null, which the tests assert on before they use the
        // presenter.
        lf::SceneObject* o = lf::SceneObject::Find("Presenter");
        return o ? o->GetComponent<SettingPresenter>() : nullptr;
    }
    static bool Shown(const lf::Handle<lf::ui::Button>& b) {
        // ActiveInHierarchy also takes the parents into account. An empty handle counts as hidden,
        // so checking that one button is hidden says little unless its partner is checked as
        // shown.
        return b.Get() && b->Object().ActiveInHierarchy();
    }
    static bool Subscribed() {
        auto topics = lf::sdk::Push::SubscribedTopics();
        return std::find(topics.begin(), topics.end(), "common") != topics.end();
    }
};

TEST_F(SettingPresenterTest, OpensWithOneButtonPerSwitchFromThePlayerRecord) {
    struct Case {
        float Bgm, Se;
        bool Noti;
    };
    // Music and effects are opposite in the first two cases, so swapped switches would fail. The
    // 0.3 shows that any volume above zero counts as on, not just full volume.
    for (const Case& c : {Case{0.0f, 1.0f, true}, Case{0.3f, 0.0f, false}, Case{0.0f, 0.0f, false}}) {
        SCOPED_TRACE(testing::Message() << c.Bgm << " " << c.Se << " " << c.Noti);
        Player().BgmVolume = c.Bgm;
        Player().SeVolume = c.Se;
        Player().EnableNoti = c.Noti;
        SettingPresenter* p = Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "Setting");
        EXPECT_EQ(Shown(p->BgmOn), c.Bgm > 0);
        EXPECT_EQ(Shown(p->BgmOff), !(c.Bgm > 0));
        EXPECT_EQ(Shown(p->SeOn), c.Se > 0);
        EXPECT_EQ(Shown(p->SeOff), !(c.Se > 0));
        EXPECT_EQ(Shown(p->NotiOn), c.Noti);
        EXPECT_EQ(Shown(p->NotiOff), !c.Noti);
    }
}

TEST_F(SettingPresenterTest, SwitchingMusicAndEffectsOnUsesTheParametersNotTheOldVolume) {
    Player().BgmVolume = 0.0f;
    Player().SeVolume = 0.0f;
    SettingPresenter* p = Open();
    ASSERT_NE(p, nullptr);
    TQAudioManager* audio = Game().AudioManager();
    ASSERT_NE(audio, nullptr);

    // With the volume at 0 the "off" button is the visible one, so that is the one to tap. The
    // volume goes from 0 to 0.55, the parameter's value.
    TapOn(p->BgmOff.Get());
    EXPECT_FLOAT_EQ(Player().BgmVolume, 0.55f);
    EXPECT_FLOAT_EQ(audio->BgmVolume, 0.55f);
    EXPECT_TRUE(Shown(p->BgmOn));
    EXPECT_FALSE(Shown(p->BgmOff));
    TapOn(p->SeOff.Get());
    EXPECT_FLOAT_EQ(Player().SeVolume, 0.8f);
    EXPECT_FLOAT_EQ(audio->SeVolume, 0.8f);
    EXPECT_TRUE(Shown(p->SeOn));

    // Switching off must store exactly 0, hence the exact comparisons here; the values read from
    // parameters are compared with float tolerance.
    TapOn(p->BgmOn.Get());
    EXPECT_EQ(Player().BgmVolume, 0.0f);
    EXPECT_EQ(audio->BgmVolume, 0.0f);
    EXPECT_TRUE(Shown(p->BgmOff));
    TapOn(p->SeOn.Get());
    EXPECT_EQ(Player().SeVolume, 0.0f);
    EXPECT_EQ(audio->SeVolume, 0.0f);
    EXPECT_TRUE(Shown(p->SeOff));

    // The record survives a save and is what the next visit shows.
    GD::M().SavePlayerData();
    SettingPresenter* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Shown(again->BgmOff));
    EXPECT_TRUE(Shown(again->SeOff));
}

TEST_F(SettingPresenterTest, NotificationsOffThenOnUnsubscribesThenSubscribes) {
    Player().EnableNoti = true;
    // Puts the topic in step with the record before the screen opens, so that the later loss of
    // the subscription can only come from the tap.
    SVC::Push().SetSubscribe(true);
    SettingPresenter* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Subscribed());

    TapOn(p->NotiOn.Get());
    EXPECT_FALSE(Player().EnableNoti);
    EXPECT_FALSE(Subscribed());
    EXPECT_TRUE(Shown(p->NotiOff));
    EXPECT_FALSE(Shown(p->NotiOn));

    TapOn(p->NotiOff.Get());
    EXPECT_TRUE(Player().EnableNoti);
    EXPECT_TRUE(Subscribed());
    EXPECT_TRUE(Shown(p->NotiOn));
}

TEST_F(SettingPresenterTest, TextsFollowTheLanguageChosenInThePopup) {
    SettingPresenter* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->BtnLangText->GetText(), "English");
    EXPECT_EQ(p->NotiText->GetText(), "Notifications");
    EXPECT_EQ(p->LangText->GetText(), "Language");
    EXPECT_EQ(p->PolicyText->GetText(), "Privacy policy");
    EXPECT_EQ(p->LicenseText->GetText(), "Licences");
    EXPECT_EQ(p->BgmText->GetText(), "BGM");  // the template's own text
    EXPECT_EQ(p->SeText->GetText(), "SE");

    Sounds.clear();
    TapOn(p->BtnLang.Get());
    PopupLang* popup = p->LangPopup.Get();
    EXPECT_TRUE(OpenedWithShow(popup));
    Step(30);
    ASSERT_NE(popup, nullptr);
    TapOn(popup->BtnKo.Get());
    // Language 1 was set in SetUp; the Korean button stores 4, and the texts change at once,
    // before the popup has finished closing.
    EXPECT_EQ(Player().LanguageType, 4);
    EXPECT_EQ(p->BtnLangText->GetText(), "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4");  // 한국어
    EXPECT_EQ(p->NotiText->GetText(), "\xEC\x95\x8C\xEB\xA6\xBC");                 // 알림
    Step(30);
    EXPECT_FALSE(p->LangPopup.Get());  // closed

    // The language already selected: the texts are refreshed all the same and the popup closes.
    p->NotiText->SetText("stale");
    TapOn(p->BtnLang.Get());
    Step(30);
    // The first popup is gone and its handle went empty, so the old pointer is stale and the new
    // popup has to be fetched from the handle.
    popup = p->LangPopup.Get();
    ASSERT_NE(popup, nullptr);
    TapOn(popup->BtnKo.Get());
    EXPECT_EQ(p->NotiText->GetText(), "\xEC\x95\x8C\xEB\xA6\xBC");
    Step(30);
    EXPECT_FALSE(p->LangPopup.Get());
}

// The policy and the licences are read inside the game (the documents screen); nothing is handed to a
// browser. Back leads to the title.
TEST_F(SettingPresenterTest, PolicyAndLicenceOpenTheirDocumentsAndBackLeadsToTheTitle) {
    SettingPresenter* p = Open();
    ASSERT_NE(p, nullptr);
    TapOn(p->BtnPolicy.Get());
    Step(2);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "Document");
    EXPECT_EQ(DocumentPresenter::Showing, DocumentPresenter::Kind::Privacy);
    // The tap replaced the settings scene with the document scene, so the settings have to be
    // opened again for a fresh presenter.
    p = Open();
    ASSERT_NE(p, nullptr);
    TapOn(p->BtnLicense.Get());
    Step(2);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "Document");
    EXPECT_EQ(DocumentPresenter::Showing, DocumentPresenter::Kind::Licences);
    EXPECT_TRUE(OpenedUrls.empty());

    p = Open();
    ASSERT_NE(p, nullptr);
    // The title scene must be registered before the tap on the back button, which loads it.
    TitleScene::Register();
    TapOn(p->BtnBack.Get());
    Step(2);
    EXPECT_EQ(lf::SceneManager::ActiveScene().Name(), "Title");
}

}  // namespace
