// The push-messaging stand-in: topics recorded in the private folder, handlers added once each.
#include "platform/sdk/Push.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/io/IoTestSupport.h"
#include "platform/io/Paths.h"

namespace {

using lf::sdk::Push;
using Topics = std::vector<std::string>;

// Checks that topic subscriptions go through a JSON file in the data folder and that handlers are
// kept without duplicates. Each test gets a temporary folder and a cleared Push, whose state is
// static, and teardown clears it again before the folder setting is dropped.
class PushTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lf::io::Paths::SetDataDir(Dir.Path());
        Push::ResetForTests();
    }
    void TearDown() override {
        Push::ResetForTests();
        lf::io::Paths::SetDataDir({});
    }
    lf::io::test::TempFolder Dir;
};

TEST_F(PushTest, SubscriptionsAreRecordedOnceAndRemovedOnUnsubscribe) {
    EXPECT_EQ(Push::SubscribedTopics(), Topics{});
    Push::SubscribeAsync("common");
    Push::SubscribeAsync("common");
    Push::SubscribeAsync("news");
    // The repeated "common" adds nothing, and the topics keep the order in which they were first
    // subscribed.
    EXPECT_EQ(Push::SubscribedTopics(), (Topics{"common", "news"}));
    ASSERT_TRUE(std::filesystem::exists(Dir / "push_topics.json"));

    Push::UnsubscribeAsync("common");
    // Leaving a topic that was never subscribed changes nothing.
    Push::UnsubscribeAsync("never");
    EXPECT_EQ(Push::SubscribedTopics(), (Topics{"news"}));
}

TEST_F(PushTest, ADamagedRecordReadsAsNoTopicsAndIsReplacedOnTheNextSubscription) {
    std::ofstream(Dir / "push_topics.json") << "{not json";
    EXPECT_EQ(Push::SubscribedTopics(), Topics{});
    Push::SubscribeAsync("common");
    EXPECT_EQ(Push::SubscribedTopics(), (Topics{"common"}));
}

TEST_F(PushTest, TheSameHandlerObjectIsAddedOnlyOnce) {
    // Handlers are told apart by the shared object, not by what they do, so a caller must keep and
    // pass the same pointer to be added once.
    auto token = std::make_shared<Push::TokenReceivedHandler>([](const std::string&) {});
    auto message = std::make_shared<Push::MessageReceivedHandler>([](const lf::sdk::PushMessage&) {});
    for (int i = 0; i < 3; ++i) {
        Push::AddTokenReceived(token);
        Push::AddMessageReceived(message);
    }
    // A null handler is ignored and does not count.
    Push::AddTokenReceived(nullptr);
    EXPECT_EQ(Push::TokenReceivedHandlerCount(), 1u);
    EXPECT_EQ(Push::MessageReceivedHandlerCount(), 1u);
    // The same empty body in a new object counts as another handler.
    Push::AddTokenReceived(std::make_shared<Push::TokenReceivedHandler>([](const std::string&) {}));
    EXPECT_EQ(Push::TokenReceivedHandlerCount(), 2u);
}

}  // namespace
