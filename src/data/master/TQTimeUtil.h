#pragma once
// The game clock: the device's local wall-clock time, counted in whole seconds since 1970-01-01 00:00:00
// as a plain calendar value (no time-zone conversion), plus an offset learnt from the server at start-up.
// After the server synchronisation the clock reads the server's UTC time + 9 hours, the wall clock of
// UTC+9, and advances with the device clock. Every stored time stamp, every interval rule and the
// availability windows of levels and stages use it; master-data dates ("yyyy-M-d H:mm:ss", or "null"
// for no bound) are compared with it as wall-clock values. Seconds are 64-bit throughout, so dates after
// January 2038 work.
//
// Main thread only (the offset is a plain value written once per start-up).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/WebGet.h"

class TQTimeUtil {
  public:
    // A date and time without time zone, to the second.
    using DateTime = std::chrono::local_seconds;
    using AfterDownload = std::function<void(bool IsInMaintenance)>;

    static constexpr std::string_view DateFormat = "yyyy-M-d H:mm:ss";
    static constexpr DateTime UnixEpoch{};
    // Offset added to the device clock, in seconds; 0 at process start.
    static inline std::int64_t DiffTimeFromServer = 0;

    // The server time is the wall clock of UTC+9.
    static constexpr std::int64_t SERVER_TIME_ZONE_SECONDS = 9 * 3600;
    static constexpr std::string_view SERVER_TIME_PATH = "/api/fst";
    // The time-out of the request unless the run gives its own (--request-timeout, as for the master files).
    static constexpr double TIME_OUT_SECONDS = 10.0;

    // What the clock asks of the application manager comes through GameHooks: ServerTimeHost (the
    // server-time service's base address), StoreMaintenanceFlag (the maintenance flag of each decoded
    // reply) and ShowRetryPopup (the error popup for a failed request; its Retry repeats the request with
    // the same AfterDownloadAction; unset, the failure is only logged).

    // Back to the process's start: no offset.
    static void ResetForTests() { DiffTimeFromServer = 0; }

    // Game clock in seconds.
    static std::int64_t GetNow();
    // The device's local wall clock in seconds since 1970 counted as a calendar value (no offset).
    static std::int64_t GetDeviceNow();

    static DateTime GetDateTime(std::int64_t UnixTime) { return DateTime{std::chrono::seconds{UnixTime}}; }
    static std::int64_t GetUnixTime(DateTime Date) { return Date.time_since_epoch().count(); }
    // Finer dates: the fraction is cut towards zero.
    template <class Duration>
    static std::int64_t GetUnixTime(std::chrono::local_time<Duration> Date) {
        return std::chrono::duration_cast<std::chrono::seconds>(Date.time_since_epoch()).count();
    }

    // Sets the offset from a server time (seconds since 1970 UTC), so that GetNow() reads the server
    // time + 9 hours (fraction cut towards zero). Refuses NaN, infinities and times outside the years
    // 1 to 9999, leaving the offset as it was; returns whether it was applied.
    static bool InitDiffTimeFromServer(double ServerTime);
    static void SetDiffTimeFromServer(std::int64_t Diff) { DiffTimeFromServer = Diff; }
    static void AddDiffTimeFromServer(std::int64_t Diff) { DiffTimeFromServer += Diff; }

    // The time-out of the server-time request in seconds: the run's --request-timeout when given, else
    // TIME_OUT_SECONDS.
    static double TimeOutSeconds();

    // Requests the server time (ServerTimeHost + "/api/fst", time-out TimeOutSeconds()) on a worker thread;
    // back on the main thread the reply is decoded and applied (ApplyServerTimeReply) and AfterDownloadAction
    // is called with the maintenance flag. A failed request, a time-out or a reply that cannot be decoded
    // leaves the offset as it was and goes to ShowRetryPopup.
    static void GetServerTimeAsync(AfterDownload AfterDownloadAction);
    // The main-thread half of GetServerTimeAsync, for one finished request.
    static void OnServerTimeResponse(const lf::net::WebResult& Response, AfterDownload AfterDownloadAction);

    // Decodes a server-time reply and applies it: sets the offset, hands the maintenance flag to
    // StoreMaintenanceFlag and then calls Callback (when set) with it. Returns false, changing nothing,
    // when the reply cannot be decoded.
    static bool ApplyServerTimeReply(std::string_view Reply, const AfterDownload& Callback);

    // A date in DateFormat (exactly: four-digit year, month, day and hour of one or two digits, two-digit
    // minutes and seconds, valid calendar values); none for anything else.
    static std::optional<DateTime> ParseDate(std::string_view Text);
    static std::string FormatDate(DateTime Date);

    // Availability window: inside when StartDate is "null" or not later than Now, and EndDate is "null"
    // or later than Now (start inclusive, end exclusive). A bound that is not a valid date makes the row
    // unavailable (and is logged), so broken master data hides the row instead of showing it for ever.
    static bool IsDurgingTerm(std::string_view StartDate, std::string_view EndDate, DateTime Now);
    static bool IsDurgingTerm(std::string_view StartDate, std::string_view EndDate, std::int64_t NowSeconds) {
        return IsDurgingTerm(StartDate, EndDate, GetDateTime(NowSeconds));
    }
    // Against the game clock.
    static bool IsDurgingTerm(std::string_view StartDate, std::string_view EndDate) {
        return IsDurgingTerm(StartDate, EndDate, GetDateTime(GetNow()));
    }
};
