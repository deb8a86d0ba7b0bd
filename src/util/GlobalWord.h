#pragma once
// Built-in texts for the moments before the word table exists (forced update, failed downloads, a
// master file that cannot be read).
#include <array>
#include <string>

struct GlobalWord {
    // The master data's text for an empty date.
    static inline const std::string MasterNull = "null";
    static inline const std::string ForceUpdateWord = "Please update this app\nin store.";
    static inline const std::string ForceUpdateBtnWord = "Store";
    static inline const std::string FailDownloadMasterdataWord = "Network is unstable...";
    static inline const std::string FailDownloadMasterdataBtnWord = "RETRY";

    // A master file that downloaded but cannot be read: the popup's text and button and the loading
    // screen's line, in the player's language (by LanguageType: Ja, En, ZhHant, ZhHans, Ko; any other
    // value gives English).
    static const std::string& FailReadMasterdataWord(int Language) {
        static const std::array<std::string, 5> Texts = {
            "ゲームデータを読み込めませんでした。\nしばらくしてからもう一度お試しください。",
            "The game data could not be read.\nPlease try again later.",
            "無法讀取遊戲資料。\n請稍後再試一次。",
            "无法读取游戏数据。\n请稍后再试一次。",
            "게임 데이터를 읽을 수 없습니다.\n잠시 후 다시 시도해 주세요.",
        };
        return Pick(Texts, Language);
    }
    static const std::string& FailReadMasterdataBtnWord(int Language) {
        static const std::array<std::string, 5> Texts = {"リトライ", "RETRY", "重試", "重试", "다시 시도"};
        return Pick(Texts, Language);
    }
    static const std::string& FailReadMasterdataLabel(int Language) {
        static const std::array<std::string, 5> Texts = {
            "ゲームデータを読み込めませんでした",
            "The game data could not be read",
            "無法讀取遊戲資料",
            "无法读取游戏数据",
            "게임 데이터를 읽을 수 없습니다",
        };
        return Pick(Texts, Language);
    }

  private:
    static const std::string& Pick(const std::array<std::string, 5>& Texts, int Language) {
        return Language >= 0 && Language < 5 ? Texts[static_cast<std::size_t>(Language)] : Texts[1];
    }
};
