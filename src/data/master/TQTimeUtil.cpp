/*
 * Keeps an offset in DiffTimeFromServer that turns the device clock into the game clock, and
 * judges date windows against such clock values. GetServerTimeAsync starts a request whose
 * callback posts the result to the main thread. There OnServerTimeResponse passes the body to
 * ApplyServerTimeReply, which sets the offset through InitDiffTimeFromServer before it hands on
 * the maintenance flag. Until an offset is set, GetNow reads the same as GetDeviceNow. Date texts
 * become plain calendar values through ParseDate, so a window check is a subtraction of seconds.
 */
#include "data/master/TQTimeUtil.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "data/master/ServerTimeReply.h"
#include "platform/app/Options.h"
#include "platform/scene/MainThread.h"
#include "util/GameHooks.h"

namespace {

// Years 1 to 9999, the range of the master data's date form.
constexpr double kMinServerTime = -62135596800.0;
constexpr double kMaxServerTime = 253402300799.0;

// Takes a run of Min to Max digits off the front of Text. On failure both Text and Out stay as
// they were. From "2024-1-5" with Min and Max 4 it yields 2024 and leaves "-1-5".
bool ReadDigits(std::string_view& Text, std::size_t Min, std::size_t Max, int& Out) {
    std::size_t N = 0;
    int Value = 0;
    while (N < Text.size() && N < Max && Text[N] >= '0' && Text[N] <= '9') {
        Value = Value * 10 + (Text[N] - '0');
        ++N;
    }
    if (N < Min) return false;
    if (N < Text.size() && Text[N] >= '0' && Text[N] <= '9') return false;  // too many digits
    Out = Value;
    Text.remove_prefix(N);
    return true;
}

bool ReadChar(std::string_view& Text, char C) {
    if (Text.empty() || Text.front() != C) return false;
    Text.remove_prefix(1);
    return true;
}

// Server-time requests in flight (main thread only). Dropping one cancels and joins its thread.
std::vector<std::unique_ptr<lf::net::WebRequest>>& InFlight() {
    // Requests are held by pointer, so each one keeps its address when the vector grows or
    // finished neighbours are erased.
    static std::vector<std::unique_ptr<lf::net::WebRequest>> Requests;
    return Requests;
}

}  // namespace

std::int64_t TQTimeUtil::GetDeviceNow() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    // If the local time cannot be worked out, the plain UTC seconds stand in, as if the zone's
    // offset were 0.
    if (localtime_r(&Now, &Local) == nullptr) return static_cast<std::int64_t>(Now);
    // The local wall clock read as a calendar value: UTC seconds plus the zone's offset at this moment.
    return static_cast<std::int64_t>(Now) + static_cast<std::int64_t>(Local.tm_gmtoff);
}

std::int64_t TQTimeUtil::GetNow() {
    return GetDeviceNow() + DiffTimeFromServer;
}

// Both sides are wall clocks, so the device's zone cancels out. If a device at UTC+1 agrees with
// the server, the server side is UTC + 32400, the device side UTC + 3600 and the offset 28800;
// GetNow then gives UTC + 3600 + 28800, which is UTC+9.
bool TQTimeUtil::InitDiffTimeFromServer(double ServerTime) {
    // This must come before the cast to a 64-bit integer below, which is undefined for NaN and for
    // values that do not fit.
    if (!std::isfinite(ServerTime) || ServerTime < kMinServerTime || ServerTime > kMaxServerTime) {
        std::fprintf(stderr, "[time] server time out of range; the clock offset stays as it was\n");
        return false;
    }
    const DateTime Server = GetDateTime(static_cast<std::int64_t>(std::trunc(ServerTime))) +
                            std::chrono::seconds{SERVER_TIME_ZONE_SECONDS};
    const std::int64_t ServerSeconds = GetUnixTime(Server);
    const std::int64_t DeviceSeconds = GetUnixTime(GetDateTime(GetDeviceNow()));
    DiffTimeFromServer = ServerSeconds - DeviceSeconds;
    return true;
}

bool TQTimeUtil::ApplyServerTimeReply(std::string_view Reply, const AfterDownload& Callback) {
    lf::io::Result<ServerTimeReply> Decoded = ServerTimeReply::Decode(Reply);
    if (!Decoded) {
        std::fprintf(stderr, "[time] %s\n", Decoded.Error().c_str());
        return false;
    }
    // The offset is set first, so the hook and the callback already see the synchronised clock. A
    // time out of range stops here, before the flag is stored.
    if (!InitDiffTimeFromServer(Decoded.Value().ServerTime)) return false;
    const bool Maintenance = Decoded.Value().IsInMaintenance;
    if (const auto& Store = GameHooks::Current().StoreMaintenanceFlag) Store(Maintenance);
    if (Callback) Callback(Maintenance);
    return true;
}

void TQTimeUtil::OnServerTimeResponse(const lf::net::WebResult& Response, AfterDownload AfterDownloadAction) {
    // ApplyServerTimeReply logs its own reason when it returns false, so the message below is for
    // failed requests only.
    if (Response.IsOk() && ApplyServerTimeReply(Response.BodyText(), AfterDownloadAction)) return;
    if (!Response.IsOk())
        std::fprintf(stderr, "[time] server-time request failed: %s\n", Response.Message.c_str());
    // A reply that cannot be decoded is handled like a failed request: the retry popup.
    if (const auto& ShowRetryPopup = GameHooks::Current().ShowRetryPopup) {
        // The action is copied into the popup's function, so it is still there however late the
        // player retries, and a further failure can offer it again.
        ShowRetryPopup([AfterDownloadAction] { GetServerTimeAsync(AfterDownloadAction); });
    }
}

double TQTimeUtil::TimeOutSeconds() {
    const double FromRun = lf::app::CurrentOptions().RequestTimeOut;
    // Zero, negative and NaN values all fail the comparison and fall back to the default.
    return FromRun > 0.0 ? FromRun : TIME_OUT_SECONDS;
}

void TQTimeUtil::GetServerTimeAsync(AfterDownload AfterDownloadAction) {
    const std::string Url = GameHooks::Current().ServerTimeHost + std::string(SERVER_TIME_PATH);
    // Finished requests stay in the list until the next call, which clears them before it adds its
    // own.
    auto& Requests = InFlight();
    // Finished requests have already handed their result to the main thread.
    std::erase_if(Requests, [](const auto& R) { return R->IsDone(); });
    Requests.push_back(std::make_unique<lf::net::WebRequest>(
        Url,
        lf::net::WebOptions{.TimeOutSeconds = TimeOutSeconds(), .MaxBodyBytes = ServerTimeReply::MAX_BYTES},
        [AfterDownloadAction = std::move(AfterDownloadAction)](const lf::net::WebResult& Result) {
            // A cancelled request posts nothing, so neither the callback nor the retry popup runs
            // for it.
            if (Result.Error == lf::net::WebError::Cancelled) return;  // shutting down
            // The result is captured by copy, because the reference belongs to this callback and
            // the posted function runs later.
            lf::MainThread::Post(
                [Result, AfterDownloadAction] { OnServerTimeResponse(Result, AfterDownloadAction); });
        }));
}

std::optional<TQTimeUtil::DateTime> TQTimeUtil::ParseDate(std::string_view Text) {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    // Each step removes what it has read, so the order of the chain is the date form itself, and
    // the last test rejects trailing text. "2024-1-5 7:05:09" passes; "2024-1-5 7:5:09" fails
    // because minutes need two digits.
    if (!ReadDigits(Text, 4, 4, Year) || !ReadChar(Text, '-') || !ReadDigits(Text, 1, 2, Month) ||
        !ReadChar(Text, '-') || !ReadDigits(Text, 1, 2, Day) || !ReadChar(Text, ' ') ||
        !ReadDigits(Text, 1, 2, Hour) || !ReadChar(Text, ':') || !ReadDigits(Text, 2, 2, Minute) ||
        !ReadChar(Text, ':') || !ReadDigits(Text, 2, 2, Second) || !Text.empty())
        return std::nullopt;
    if (Year < 1 || Hour > 23 || Minute > 59 || Second > 59) return std::nullopt;
    const std::chrono::year_month_day Ymd{std::chrono::year{Year},
                                          std::chrono::month{static_cast<unsigned>(Month)},
                                          std::chrono::day{static_cast<unsigned>(Day)}};
    // Month and day have had no range check until here. This rejects month 13 as well as days such
    // as 2024-2-30.
    if (!Ymd.ok()) return std::nullopt;
    return std::chrono::local_days{Ymd} + std::chrono::hours{Hour} + std::chrono::minutes{Minute} +
           std::chrono::seconds{Second};
}

std::string TQTimeUtil::FormatDate(DateTime Date) {
    // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one second
    // before the epoch gives 1969-12-31 23:59:59.
    const auto Days = std::chrono::floor<std::chrono::days>(Date);
    const std::chrono::year_month_day Ymd{Days};
    const std::chrono::hh_mm_ss Time{Date - Days};
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%04d-%u-%u %d:%02d:%02d", static_cast<int>(Ymd.year()),
                  static_cast<unsigned>(Ymd.month()), static_cast<unsigned>(Ymd.day()),
                  static_cast<int>(Time.hours().count()), static_cast<int>(Time.minutes().count()),
                  static_cast<int>(Time.seconds().count()));
    return Buffer;
}

// A bound that rules Now out does not end the check, so a malformed end date is still logged when
// the start lies in the future.
bool TQTimeUtil::IsDurgingTerm(std::string_view StartDate, std::string_view EndDate, DateTime Now) {
    bool Inside = true;
    if (StartDate != "null") {
        std::optional<DateTime> Start = ParseDate(StartDate);
        if (!Start) {
            // The date is a view that need not end in a null character, so its length is passed
            // along with it.
            std::fprintf(stderr,
                         "[time] start date \"%.*s\" is not in the form %s; the row is not available\n",
                         static_cast<int>(StartDate.size()), StartDate.data(), DateFormat.data());
            return false;
        }
        if ((*Start - Now).count() > 0) Inside = false;
    }
    if (EndDate != "null") {
        std::optional<DateTime> End = ParseDate(EndDate);
        if (!End) {
            std::fprintf(stderr, "[time] end date \"%.*s\" is not in the form %s; the row is not available\n",
                         static_cast<int>(EndDate.size()), EndDate.data(), DateFormat.data());
            return false;
        }
        // With an end of 11:00:00 the difference at 11:00:00 is 0, which already closes the
        // window; at 10:59:59 it is 1 and the window is still open.
        if ((*End - Now).count() <= 0) Inside = false;
    }
    return Inside;
}
