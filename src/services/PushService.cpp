/*
 * Manages the topic subscription, the player's notification switch and the scheduled local
 * notifications. The switch lives in the player record as EnableNoti and gates SetLocalPush, which
 * turns the rows of PushList into registered notifications; DeleteLocalPush takes them away. The
 * changes to the record here are made in memory without a save.
 */
#include "services/PushService.h"

#include "data/entities/LanguageType.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/sdk/LocalNotifications.h"
#include "services/SVC.h"

PushService::PushService()
    : onTokenReceived_(std::make_shared<lf::sdk::Push::TokenReceivedHandler>([](const std::string&) {})),
      onMessageReceived_(
          std::make_shared<lf::sdk::Push::MessageReceivedHandler>([](const lf::sdk::PushMessage&) {})) {
    lf::sdk::LocalNotifications::Initialize();
}

bool PushService::EnableNoti() const {
    return GD::M().PlayerEntity.Peek().EnableNoti;
}

void PushService::EnableNoti(bool Value) {
    GD::M().PlayerEntity.Value().EnableNoti = Value;
}

void PushService::SetSubscribe(bool IsSubscribe) {
    // The same two handler objects, created in the constructor and kept as members, are handed
    // over on every call, whether subscribing or unsubscribing.
    lf::sdk::Push::AddTokenReceived(onTokenReceived_);
    lf::sdk::Push::AddMessageReceived(onMessageReceived_);
    if (IsSubscribe)
        lf::sdk::Push::SubscribeAsync(TOPIC);
    else
        lf::sdk::Push::UnsubscribeAsync(TOPIC);
}

void PushService::SetSubscribeAll(bool IsSubscribe) {
    SetSubscribe(IsSubscribe);
    EnableNoti(true);
}

void PushService::SetLocalPush() {
    // With the switch off nothing new is scheduled, but notifications registered earlier stay;
    // removing them takes DeleteLocalPush.
    if (!EnableNoti()) return;
    const auto language = static_cast<LanguageType>(GD::M().PlayerEntity.Peek().LanguageType);
    for (const PushEntity& row : GD::M().PushList) {
        // Both pointers refer into the current row, so no text is copied here. Each language case
        // sets them together, which is why testing title alone also covers desc.
        const std::string* title = nullptr;
        const std::string* desc = nullptr;
        switch (language) {
            case LanguageType::Ja:
                title = &row.TitleJa, desc = &row.DescJa;
                break;
            case LanguageType::En:
                title = &row.TitleEn, desc = &row.DescEn;
                break;
            case LanguageType::ZhHant:
                title = &row.TitleZhHant, desc = &row.DescZhHant;
                break;
            case LanguageType::ZhHans:
                title = &row.TitleZhHans, desc = &row.DescZhHans;
                break;
            case LanguageType::Ko:
                title = &row.TitleKo, desc = &row.DescKo;
                break;
            default:
                break;
        }
        if (!title) continue;  // a language outside Ja .. Ko skips the row
        lf::sdk::LocalNotifications::Register(row.Time, *desc, *title);
    }
}

void PushService::DeleteLocalPush() {
    lf::sdk::LocalNotifications::CancelAll();
    lf::sdk::LocalNotifications::ClearBadge();
}

bool PushService::ShouldShowPushPermission() {
    auto& player = GD::M().PlayerEntity;
    // The flag is checked and then set in the same call, so asking is not free of effect: call
    // this only when a true answer will be acted on.
    if (player.Peek().IsPushOnAppealed) return false;
    player.Value().IsPushOnAppealed = true;
    return true;
}
