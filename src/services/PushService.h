#pragma once
// Remote notifications on the topic "common", the player's notification switch and the local
// notifications scheduled while the game is in the background. A plain object owned by the application
// manager, reached as SVC::Push(); its construction starts the local-notification plug-in. Main thread.
#include <memory>
#include <string>

#include "platform/sdk/Push.h"

class PushService {
  public:
    static inline const std::string TOPIC = "common";

    PushService();

    // The player's EnableNoti.
    bool EnableNoti() const;
    void EnableNoti(bool Value);

    // Subscribes to (or unsubscribes from) the topic "common"; the SDK's token and message events get
    // this service's handlers, which do nothing (the operating system shows remote messages).
    void SetSubscribe(bool IsSubscribe);
    // SetSubscribe(IsSubscribe), then notifications on (whatever the argument).
    void SetSubscribeAll(bool IsSubscribe);
    // With notifications on, schedules every row of the notification table in the player's language.
    void SetLocalPush();
    // Cancels every scheduled local notification and clears the icon badge.
    void DeleteLocalPush();
    // True once per installation (sets IsPushOnAppealed).
    bool ShouldShowPushPermission();

  private:
    std::shared_ptr<lf::sdk::Push::TokenReceivedHandler> onTokenReceived_;
    std::shared_ptr<lf::sdk::Push::MessageReceivedHandler> onMessageReceived_;
};
