/*
 * Holds a whole content folder as text in memory and writes it to disk for a test. The texts sit
 * in one map from relative path to file content, and the writer places each under the folder it is
 * given. A test writes the full set first and then overwrites the file it wants to break, starting
 * from the map's text if it needs only a small change. The map is shared and constant, so such
 * changes are made on a copy.
 */
#pragma once
// A small, complete content folder for the publisher tests: every table with a row or two and one
// stage document. Tests break one file of it at a time.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace publish_test {

// Built on the first call and kept until the program ends, so the reference stays valid. Being
// inline, the function can be included by several test sources and they still share one map.
inline const std::map<std::string, std::string>& MinimalContent() {
    // The entries agree with each other: both stage rows name level 1 and json_id 1, and there is
    // one level row and one stage document. Change them together unless a mismatch is what the
    // test is about. In the CSV tables the first line has the column names and the second their
    // types. Quoting is covered too: "Share, ""now""" stands for Share, "now", and the second word
    // row has line breaks inside its quotes, so one record spans several lines.
    static const std::map<std::string, std::string> Files = {
        {"tables/version_info.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "game_version": "INTEGER NOT NULL",
              "stage_version": "INTEGER NOT NULL", "min_version_ios": "TEXT NOT NULL",
              "min_version_android": "TEXT NOT NULL", "force_update_link_ios": "TEXT NOT NULL",
              "force_update_link_android": "TEXT NOT NULL", "every_time_update": "INTEGER NOT NULL"},
  "rows": [{"id": 1, "min_version_ios": "null", "min_version_android": "1.0.0",
            "force_update_link_ios": "https://linefuse.example/download",
            "force_update_link_android": "https://linefuse.example/download", "every_time_update": 0}]
})"},
        {"tables/level.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "level": "INTEGER NOT NULL", "start_date": "TEXT NOT NULL",
              "end_date": "TEXT NOT NULL", "version_ios": "TEXT NOT NULL", "version_android": "TEXT NOT NULL"},
  "rows": [{"id": 1, "level": 1, "start_date": "null", "end_date": "null", "version_ios": "null",
            "version_android": ""}]
})"},
        {"tables/stage.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "level": "INTEGER NOT NULL", "stage_id": "INTEGER NOT NULL",
              "json_id": "INTEGER NOT NULL", "is_hint_mode": "INTEGER NOT NULL", "start_date": "TEXT NOT NULL",
              "end_date": "TEXT NOT NULL", "version_ios": "TEXT NOT NULL", "version_android": "TEXT NOT NULL"},
  "rows": [{"id": 1, "level": 1, "stage_id": 1, "json_id": 1, "is_hint_mode": true,
            "start_date": "2019-4-1 0:00:00", "end_date": "null", "version_ios": "null", "version_android": "1.0.0"},
           {"id": 2, "level": 1, "stage_id": 2, "json_id": 1, "is_hint_mode": false,
            "start_date": "null", "end_date": "2040-12-31 23:59:59", "version_ios": "null", "version_android": "null"}]
})"},
        {"tables/stage_color.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "level": "INTEGER NOT NULL", "color1": "TEXT NOT NULL",
              "color2": "TEXT NOT NULL", "color3": "TEXT NOT NULL", "color4": "TEXT NOT NULL"},
  "rows": [{"id": 1, "level": 1, "color1": "#FF6B6B", "color2": "#4ECDC4", "color3": "#FFD93D", "color4": "#6C5CE7"}]
})"},
        {"tables/parameter.json", R"({
  "about": "tuning",
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "keyword": "TEXT NOT NULL", "number": "REAL NOT NULL"},
  "rows": [{"id": 1, "keyword": "line_width", "number": 0.1}, {"id": 2, "keyword": "count_of_unlock_stage", "number": 3}]
})"},
        {"tables/word.csv",
         "id,keyword,text_ja,text_en,text_zh_hant,text_zh_hans,text_ko\n"
         "INTEGER PRIMARY KEY NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT "
         "NULL,TEXT NOT "
         "NULL\n"
         "1,share_text,シェア,\"Share, \"\"now\"\"\",分享,分享,공유\n"
         "2,review_appeal_text,\"一行目\n二行目\",\"Line one\nline two\",評分,评分,리뷰\n"},
        {"tables/word_common.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "keyword": "TEXT NOT NULL", "text": "TEXT NOT NULL"},
  "rows": [{"id": 1, "keyword": "policy_url", "text": "https://linefuse.example/privacy"}]
})"},
        {"tables/push.csv",
         "id,time,title_ja,desc_ja,title_en,desc_en,title_zh_hant,desc_zh_hant,title_zh_hans,desc_zh_hans,"
         "title_ko,"
         "desc_ko\n"
         "INTEGER PRIMARY KEY NOT NULL,INTEGER NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT "
         "NULL,TEXT "
         "NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT NULL,TEXT NOT NULL\n"
         "1,86400,題,本文,Title,Body,標題,內文,标题,正文,제목,본문\n"},
        {"tables/sdk_ids.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "keyword": "TEXT NOT NULL", "ios": "TEXT NOT NULL",
              "android": "TEXT NOT NULL"},
  "rows": [{"id": 1, "keyword": "video_of_hint", "ios": "ios-video", "android": "desktop-video"}]
})"},
        {"tables/stage_json.json", R"({
  "columns": {"id": "INTEGER PRIMARY KEY NOT NULL", "file": "TEXT NOT NULL"}
})"},
        {"stages/0001.json", R"({
  "colors": [
    {"id": "1", "inspector": {"position": {"x": "-1", "y": "1", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
     "scale": {"x": "0.45", "y": "0.45", "z": "1"}, "color": "FFFFFF", "tag": "Ball1"}, "parameter": {}},
    {"id": "3", "inspector": {"position": {"x": "1", "y": "-3", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
     "scale": {"x": "0.45", "y": "0.45", "z": "1"}, "color": "FFFFFF", "tag": "Ball1"}, "parameter": {}}
  ],
  "gimmicks": [
    {"id": "1", "inspector": {"position": {"x": "0", "y": "-4", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
     "scale": {"x": "6", "y": "0.4", "z": "1"}, "color": "5B6B7A", "tag": "Wall"}, "parameter": {}},
    {"id": "2", "inspector": {"position": {"x": "0", "y": "0", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
     "scale": {"x": "1", "y": "0.3", "z": "1"}, "color": "5B6B7A", "tag": "Wall"},
     "parameter": {"0": "1", "1": "1", "2": "0", "3": "0"}}
  ],
  "hints": [
    {"id": "1", "inspector": {"position": {"x": "0", "y": "-1", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "-60"},
     "scale": {"x": "1", "y": "1", "z": "1"}, "color": "FFFFFF", "tag": ""}, "parameter": {"0": "4.5", "1": "0.1"}}
  ]
})"},
    };
    return Files;
}

// Creates missing folders and replaces a file that is already there, which is how a test breaks
// one file of the set. Binary mode keeps line ends as given on every platform, including those
// inside quoted CSV fields. The stream is closed when the statement ends, so the file can be read
// straight after the call.
inline void WriteFile(const std::filesystem::path& File, const std::string& Text) {
    std::filesystem::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Text;
}

// Call this before breaking a file: a later call puts back the original text of every file in the
// set. Files in Dir that are not in the set stay. The names contain their folder, so
// "tables/level.json" goes to Dir/tables/level.json.
inline void WriteMinimalContent(const std::filesystem::path& Dir) {
    for (const auto& [Name, Text] : MinimalContent()) WriteFile(Dir / Name, Text);
}

}  // namespace publish_test
