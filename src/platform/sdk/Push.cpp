/*
 * Keeps push-topic subscriptions as a JSON array on disk, and token and message handlers in
 * process memory. Subscribing and unsubscribing both read the whole file, change the list and
 * write it back only when it changed, so the file is the sole record of the topics. Handlers are
 * only stored and counted here.
 */
#include "platform/sdk/Push.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/scene/EngineLog.h"

namespace lf::sdk {

namespace {
struct PushState {
    std::vector<std::shared_ptr<Push::TokenReceivedHandler>> TokenHandlers;
    std::vector<std::shared_ptr<Push::MessageReceivedHandler>> MessageHandlers;
};
PushState& State() {
    static PushState state;
    return state;
}

std::filesystem::path TopicsFile() {
    return io::Paths::DataDir() / "push_topics.json";
}

template <class T>
void AddOnce(std::vector<std::shared_ptr<T>>& List, const std::shared_ptr<T>& Handler) {
    if (!Handler) return;
    // Compares the pointers, not the functions inside, so two shared objects wrapping the same
    // function count as two handlers.
    if (std::find(List.begin(), List.end(), Handler) == List.end()) List.push_back(Handler);
}

void WriteTopics(const std::vector<std::string>& Topics) {
    const nlohmann::json array = Topics;
    if (auto written = io::Files::WriteAtomic(TopicsFile(), array.dump(2) + "\n"); !written)
        detail::EngineWarning("push: cannot record the topics: " + written.Error());
}
}  // namespace

void Push::AddTokenReceived(const std::shared_ptr<TokenReceivedHandler>& Handler) {
    AddOnce(State().TokenHandlers, Handler);
}

void Push::AddMessageReceived(const std::shared_ptr<MessageReceivedHandler>& Handler) {
    AddOnce(State().MessageHandlers, Handler);
}

std::size_t Push::TokenReceivedHandlerCount() {
    return State().TokenHandlers.size();
}

std::size_t Push::MessageReceivedHandlerCount() {
    return State().MessageHandlers.size();
}

std::vector<std::string> Push::SubscribedTopics() {
    const auto file = TopicsFile();
    if (!io::Files::Exists(file)) return {};
    auto text = io::Files::ReadText(file, 1 << 20);
    if (!text) return {};
    // The false argument turns exceptions off: malformed text gives a discarded value, which the
    // array test below rejects, so the caller gets an empty list.
    const auto parsed = nlohmann::json::parse(text.Value(), nullptr, false);
    std::vector<std::string> topics;
    if (!parsed.is_array()) return topics;
    for (const auto& item : parsed)
        if (item.is_string()) topics.push_back(item.get<std::string>());
    return topics;
}

void Push::SubscribeAsync(const std::string& Topic) {
    auto topics = SubscribedTopics();
    if (std::find(topics.begin(), topics.end(), Topic) != topics.end()) return;
    topics.push_back(Topic);
    WriteTopics(topics);
}

void Push::UnsubscribeAsync(const std::string& Topic) {
    auto topics = SubscribedTopics();
    // remove moves the kept names forward and returns their new end. An unchanged end means the
    // topic was absent, and the file is left alone.
    const auto end = std::remove(topics.begin(), topics.end(), Topic);
    if (end == topics.end()) return;
    topics.erase(end, topics.end());
    WriteTopics(topics);
}

void Push::ResetForTests() {
    // Only the handlers go; the topics file stays on disk.
    State() = {};
}

}  // namespace lf::sdk
