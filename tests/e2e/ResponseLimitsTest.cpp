// The game's own requests against a content server whose answers are far larger than they can be: a
// server-time reply of 100 MB (a real one is under 100 bytes) ends in the retry popup at once, without the
// game reading it; a reply just over the server-time limit is refused the same way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/Graphic.h"
#include "support/ContentServerFixture.h"
#include "support/RawHttp.h"
#include "support/Sanitizers.h"
#include "ui/popup/PopupCommon.h"
#include "util/GlobalWord.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class ResponseLimitsTest : public content_fixture::ContentServerFixture {
  protected:
    // A server-time reply made of Bytes bytes: a valid-looking JSON object padded with spaces.
    fs::path Reply(std::size_t Bytes) {
        const fs::path File = root_ / ("fst-" + std::to_string(Bytes) + ".json");
        std::ofstream Out(File, std::ios::binary);
        const std::string Head = "{\"st\": \"AAAA\", \"mn\": false";
        Out << Head << std::string(Bytes - Head.size() - 1, ' ') << "}";
        return File;
    }
};

TEST_F(ResponseLimitsTest, AServerTimeReplyPastItsLimitIsRefusedWithoutReadingIt) {
    for (const std::size_t Bytes : {std::size_t{100} << 20, std::size_t{5000}}) {
        SCOPED_TRACE(Bytes);
        StartServer({"--fault", "/api/fst=body:" + Reply(Bytes).string()});
        const long long Before = lf::testing::ResidentBytes(::getpid());
        const long long HeldBefore = lf::testing::AllocatedBytes();
        const auto Start = Clock::now();
        BeginRun(10.0);  // a long time-out: only the size can end the request early
        ASSERT_TRUE(StepUntil([] { return ErrorPopupVisible(); }, 30.0));
        EXPECT_LT(Clock::now() - Start, std::chrono::seconds(5)) << "refused at once, not at the time-out";
        PopupCommon* Popup = ErrorPopup();
        ASSERT_NE(Popup, nullptr);
        EXPECT_EQ(Popup->Title() ? Popup->Title()->GetText() : "", GlobalWord::FailDownloadMasterdataWord);
        if (!lf::testing::kAddressSanitizer) {
            EXPECT_LT(lf::testing::ResidentBytes(::getpid()) - Before, 32ll << 20) << "bytes the game grew by";
        } else {  // the quarantine holds freed blocks resident: what the game still holds is the measure
            EXPECT_LT(lf::testing::AllocatedBytes() - HeldBefore, 32ll << 20) << "bytes the game holds more";
        }
        EndRun();
    }
}

}  // namespace
