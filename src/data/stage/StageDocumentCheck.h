#pragma once
// What the game requires of a stage document before it is accepted as content: an object listing only
// "colors", "gimmicks" and "hints", each an array whose every entry the stage reader reads
// (JsonToObjectUtil::JsonToObjectVO), with a known kind number, the parameters its kind needs, a piece
// tag (Ball1..Ball4) on every piece and a scenery tag ("", "Untagged", "Wall") on everything else, and an
// even number of pieces in every group (pieces vanish in pairs). The publisher refuses content with a
// problem, and a downloaded stage file with one is unreadable.
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Json.h"

class StageDocumentCheck {
  public:
    struct Problem {
        std::string List;  // "colors", "gimmicks", "hints", a member name, or empty for the whole document
        int Entry = 0;     // 1-based entry of the list; 0 for the whole list or document
        std::string Message;

        // "gimmicks entry 3: needs 5 parameters, found 2"
        std::string Text() const;
    };
    struct Outcome {
        std::vector<Problem> Errors;
        std::vector<Problem> Warnings;
        bool IsOk() const { return Errors.empty(); }
    };

    static Outcome Check(const lf::Json& Document);
    // The text of the first error, or empty when the document is acceptable.
    static std::string FirstError(const lf::Json& Document);
};
