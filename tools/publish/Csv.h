#pragma once
// A small CSV reader for the content tables kept as grids of texts (RFC 4180): fields separated by
// commas, a field in double quotes may hold commas, line breaks and doubled quotes (""), lines end with
// LF or CRLF, a leading UTF-8 byte order mark is skipped and blank lines are ignored. Every record
// remembers the line it starts on, so that errors can name it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace publish {

struct CsvRecord {
    int Line = 0;  // 1-based line where the record starts
    std::vector<std::string> Fields;
};

struct CsvReadResult {
    std::vector<CsvRecord> Records;
    std::string Error;  // empty when the text was read whole
    int ErrorLine = 0;
};

inline CsvReadResult ReadCsv(std::string_view Text) {
    CsvReadResult Out;
    if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
    std::size_t I = 0;
    int Line = 1;
    while (I < Text.size()) {
        // Blank line: skip.
        if (Text[I] == '\n' || (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')) {
            I += Text[I] == '\r' ? 2 : 1;
            ++Line;
            continue;
        }
        CsvRecord Record;
        Record.Line = Line;
        std::string Field;
        bool EndOfRecord = false;
        while (!EndOfRecord) {
            Field.clear();
            if (I < Text.size() && Text[I] == '"') {
                const int QuoteLine = Line;
                ++I;
                bool Closed = false;
                while (I < Text.size()) {
                    const char C = Text[I];
                    if (C == '"') {
                        if (I + 1 < Text.size() && Text[I + 1] == '"') {
                            Field += '"';
                            I += 2;
                            continue;
                        }
                        ++I;
                        Closed = true;
                        break;
                    }
                    if (C == '\n') ++Line;
                    if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
                        ++I;
                        continue;  // CRLF inside a quoted field is kept as LF
                    }
                    Field += C;
                    ++I;
                }
                if (!Closed) {
                    Out.Error = "a quoted field is not closed";
                    Out.ErrorLine = QuoteLine;
                    return Out;
                }
                if (I < Text.size() && Text[I] != ',' && Text[I] != '\n' && Text[I] != '\r') {
                    Out.Error = "text after the closing quote of a field";
                    Out.ErrorLine = Line;
                    return Out;
                }
            } else {
                while (I < Text.size() && Text[I] != ',' && Text[I] != '\n' && Text[I] != '\r') {
                    if (Text[I] == '"') {
                        Out.Error =
                            "a quote inside an unquoted field (put the field in quotes and double the quote)";
                        Out.ErrorLine = Line;
                        return Out;
                    }
                    Field += Text[I++];
                }
            }
            Record.Fields.push_back(Field);
            if (I >= Text.size()) {
                EndOfRecord = true;
            } else if (Text[I] == ',') {
                ++I;
            } else {
                if (Text[I] == '\r') ++I;
                if (I < Text.size() && Text[I] == '\n') ++I;
                ++Line;
                EndOfRecord = true;
            }
        }
        Out.Records.push_back(std::move(Record));
    }
    return Out;
}

}  // namespace publish
