#pragma once
// Built-in texts for the moments before the word table exists (forced update, failed downloads, a
// master file that cannot be read, a database that cannot be used).
#include <array>
#include <string>


struct GlobalWord {
    // The master data's text for an empty date.
    static inline const std::string MasterNull = "null";
    static inline const std::string ForceUpdateWord = "Please update this app\nin store.";
    static inline const std::string ForceUpdateBtnWord = "Store";
    static inline const std::string FailDownloadMasterdataWord = "Network is unstable...";
    static inline const std::string FailDownloadMasterdataBtnWord = "RETRY";
    static inline const std::string OkBtnWord = "OK";

    // One text in the five languages, by language number (the numbers of LanguageType: Ja 0, En 1, ZhHant 2,
    // ZhHans 3, Ko 4).
    using Texts = std::array<const char*, 5>;

    // The database is locked by another program (or another copy of the game).
    static constexpr Texts DataInUseWord = {
        "ゲームのデータが\n他のプログラムで使用されています",
        "The game's data is in use by another program",
        "遊戲資料正由\n其他程式使用中",
        "游戏数据正被\n其他程序使用",
        "다른 프로그램이\n게임 데이터를 사용하고 있습니다",
    };
    // The disk is full: the game's data cannot be written.
    static constexpr Texts NoDiskSpaceWord = {
        "ストレージの空き容量が足りません",
        "Not enough disk space",
        "儲存空間不足",
        "存储空间不足",
        "저장 공간이 부족합니다",
    };
    // The data folder or the database file cannot be written (permissions, a read-only disk).
    static constexpr Texts DataNotWritableWord = {
        "ゲームのデータを保存できません",
        "The game's data cannot be saved",
        "無法儲存遊戲資料",
        "无法保存游戏数据",
        "게임 데이터를 저장할 수 없습니다",
    };
    // A damaged database was kept aside and a new one started: the title, and the line under it.
    static constexpr Texts DataSetAsideWord = {
        "保存データを読み込めなかったため\n新しいデータで始めます",
        "The saved data could not be read,\nso a new game begins",
        "無法讀取存檔\n將以新的資料開始",
        "无法读取存档\n将以新的数据开始",
        "저장 데이터를 읽을 수 없어\n새로 시작합니다",
    };
    static constexpr Texts DataSetAsideNoteWord = {
        "古いファイルは残してあります",
        "The old file has been kept.",
        "舊檔案已保留",
        "旧文件已保留",
        "이전 파일은 보관해 두었습니다",
    };

    // The system's language (the locale the user set: LC_ALL, LC_MESSAGES or LANG): ja, ko, Chinese of
    // Taiwan, Hong Kong or Macau or in the traditional script, other Chinese; English for anything else.
    static int SystemLanguage();

    // The text in Language; English for a number outside Ja .. Ko.
    static std::string In(const Texts& Text, int Language) {
        constexpr int English = 1;
        return Language >= 0 && Language < static_cast<int>(Text.size()) ? Text[static_cast<std::size_t>(Language)]
                                                                           : Text[English];
    }

    // A page (the store's, for a required update) that could not be handed to a browser: the message's
    // title and the line before the address (the same texts as the word rows "link_error_popup_title" and
    // "link_error_popup_description", for the moments before the word table exists).
    static constexpr Texts LinkErrorTitleWord = {"ページを開けませんでした", "The page could not be opened",
                                                 "無法開啟網頁", "无法打开网页", "페이지를 열 수 없습니다"};
    static constexpr Texts LinkErrorDescriptionWord = {
        "このパソコンではブラウザを開けませんでした。次のアドレスをブラウザに入力してください。",
        "No web browser could be opened on this computer. Please enter this address in a browser.",
        "這台電腦無法開啟瀏覽器。請在瀏覽器中輸入以下網址。",
        "这台电脑无法打开浏览器。请在浏览器中输入以下网址。",
        "이 컴퓨터에서 브라우저를 열 수 없습니다. 브라우저에 다음 주소를 입력해 주세요.",
    };

    // The caption of a message popup's second button (its template is built before any word table exists).
    static constexpr Texts CancelBtnWord = {"キャンセル", "Cancel", "取消", "取消", "취소"};

    // A master file that downloaded but cannot be read: the popup's text and button and the loading
    // screen's line.
    static constexpr Texts FailReadMasterdataWord = {
        "ゲームデータを読み込めませんでした。\nしばらくしてからもう一度お試しください。",
        "The game data could not be read.\nPlease try again later.",
        "無法讀取遊戲資料。\n請稍後再試一次。",
        "无法读取游戏数据。\n请稍后再试一次。",
        "게임 데이터를 읽을 수 없습니다.\n잠시 후 다시 시도해 주세요.",
    };
    static constexpr Texts FailReadMasterdataBtnWord = {"リトライ", "RETRY", "重試", "重试", "다시 시도"};
    static constexpr Texts FailReadMasterdataLabel = {
        "ゲームデータを読み込めませんでした",
        "The game data could not be read",
        "無法讀取遊戲資料",
        "无法读取游戏数据",
        "게임 데이터를 읽을 수 없습니다",
    };
};
