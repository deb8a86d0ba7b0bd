#pragma once
// Built-in texts for the moments before the word table exists (forced update, failed downloads).
#include <string>

struct GlobalWord {
    // The master data's text for an empty date.
    static inline const std::string MasterNull = "null";
    static inline const std::string ForceUpdateWord = "Please update this app\nin store.";
    static inline const std::string ForceUpdateBtnWord = "Store";
    static inline const std::string FailDownloadMasterdataWord = "Network is unstable...";
    static inline const std::string FailDownloadMasterdataBtnWord = "RETRY";
};
