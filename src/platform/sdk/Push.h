#pragma once
// The push-messaging SDK: topic subscription and the token / message events. The desktop stand-in keeps
// the subscribed topics in "push_topics.json" in the private data folder (a JSON array of names) and
// never receives a message.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lf::sdk {

struct PushMessage {
    std::string From;
    std::string Title;
    std::string Body;
};

class Push {
  public:
    using TokenReceivedHandler = std::function<void(const std::string& Token)>;
    using MessageReceivedHandler = std::function<void(const PushMessage& Message)>;

    // Handlers are held by the caller's shared object; adding the same object again changes nothing.
    static void AddTokenReceived(const std::shared_ptr<TokenReceivedHandler>& Handler);
    static void AddMessageReceived(const std::shared_ptr<MessageReceivedHandler>& Handler);
    static std::size_t TokenReceivedHandlerCount();
    static std::size_t MessageReceivedHandlerCount();

    // Asynchronous on the phone; nobody waits for the result. Topic names are recorded as given.
    static void SubscribeAsync(const std::string& Topic);
    static void UnsubscribeAsync(const std::string& Topic);

    // The recorded topics, read from the private folder (empty when there is no valid record).
    static std::vector<std::string> SubscribedTopics();

    // Forgets the handlers (tests).
    static void ResetForTests();
};

}  // namespace lf::sdk
