/*
 * Judges a whole stage document and collects its problems as readable text instead of stopping at
 * the first bad entry. Check looks at the top-level members, then walks the lists in a fixed
 * order, reporting at most one error per entry, and finally tests the piece groups tallied on the
 * way. FirstError reduces that outcome to one string, so the order in which Check adds errors
 * decides which one is shown.
 */
#include "data/stage/StageDocumentCheck.h"

#include <map>
#include <optional>

#include "data/stage/GlobalTag.h"
#include "data/stage/JsonToObjectUtil.h"

// Joins whichever parts are set: a list with Entry 0 gives "colors: ...", and with neither part
// the message stands alone without a colon.
std::string StageDocumentCheck::Problem::Text() const {
    std::string Where = List;
    if (Entry > 0) Where += (Where.empty() ? "" : " ") + std::string("entry ") + std::to_string(Entry);
    return Where.empty() ? Message : Where + ": " + Message;
}

StageDocumentCheck::Outcome StageDocumentCheck::Check(const lf::Json& Doc) {
    Outcome Out;
    auto Error = [&](std::string List, int Entry, std::string Message) {
        Out.Errors.push_back({std::move(List), Entry, std::move(Message)});
    };
    if (!Doc.is_object()) {
        Error("", 0, "a stage document must be a JSON object");
        return Out;
    }
    struct ListRule {
        const char* Name;
        int MaxKind;
    };
    static const ListRule Lists[] = {{"colors", 3}, {"gimmicks", 6}, {"hints", 1}};
    // An unknown member is reported but does not end the check, and it comes before any list
    // error, so FirstError prefers it.
    for (const auto& [Key, Value] : Doc.items()) {
        if (Key != "colors" && Key != "gimmicks" && Key != "hints")
            Error(Key, 0, "unknown member (a document lists \"colors\", \"gimmicks\" and \"hints\")");
    }
    // Pieces per tag, filled only by colors entries that pass every test below; a rejected piece
    // is not counted.
    std::map<std::string, int> Groups;
    for (const ListRule& L : Lists) {
        const auto Found = Doc.find(L.Name);
        if (Found == Doc.end()) continue;
        if (!Found->is_array()) {
            Error(L.Name, 0, "must be an array of entries");
            continue;
        }
        const std::string_view ListName(L.Name);
        int Index = 0;
        for (const lf::Json& Entry : *Found) {
            // Raised before any test can skip the entry, so numbers are 1-based and match the
            // document even after rejected entries. StageDocument::Refused counts from 0 instead.
            ++Index;
            const std::optional<ObjectVO> Vo = JsonToObjectUtil::JsonToObjectVO(Entry);
            if (!Vo) {
                Error(L.Name, Index,
                      "the game's stage reader rejects this entry (it needs \"id\" and \"inspector\" with "
                      "\"position\", \"rotation\", \"scale\", every value a JSON string holding a number, "
                      "\"parameter\" an object keyed 0, 1, ...)");
                continue;
            }
            // Must run before the Needs lookup below, which uses the kind number as its index.
            if (Vo->Id < 1 || Vo->Id > L.MaxKind) {
                Error(L.Name, Index,
                      "kind number " + std::to_string(Vo->Id) + " is not 1.." + std::to_string(L.MaxKind));
                continue;
            }
            const std::size_t N = Vo->Parameter.size();
            std::size_t Need = 0;
            if (ListName == "gimmicks") {
                // Indexed by kind number, with slot 0 as filler because kinds start at 1: kind 4
                // needs 5 values, kind 5 needs 18. These numbers and MaxKind above repeat what
                // StageDocument holds, so a new gimmick kind means changing both.
                static const std::size_t Needs[] = {0, 0, 4, 0, 5, 18, 3};
                Need = Needs[Vo->Id];
                if (Vo->Id == 5 && N > 18 && N < 27) {
                    Error(L.Name, Index,
                          "a Cup holds 18 parameters, or 27 with its walls' rotations; found " + std::to_string(N));
                    continue;
                }
            } else if (ListName == "hints") {
                Need = 2;
            }
            if (N < Need) {
                Error(L.Name, Index, "needs " + std::to_string(Need) + " parameters, found " + std::to_string(N));
                continue;
            }
            if (ListName == "colors") {
                if (!GlobalTag::IsBallTag(Vo->Tag)) {
                    Error(L.Name, Index,
                          "a piece's tag must be Ball1, Ball2, Ball3 or Ball4, found \"" + Vo->Tag + "\"");
                    continue;
                }
                ++Groups[Vo->Tag];
            } else if (!Vo->Tag.empty() && Vo->Tag != "Untagged" && Vo->Tag != GlobalTag::Wall) {
                Error(L.Name, Index, "tag \"" + Vo->Tag + "\" is not one of \"\", \"Untagged\", \"Wall\"");
            }
        }
    }
    // Runs after all lists, once the tallies are complete. Three Ball1 and two Ball2 pieces give
    // one error, for Ball1; the map is sorted, so several odd groups are reported in tag order.
    for (const auto& [Tag, Count] : Groups)
        if (Count % 2 != 0)
            Error("colors", 0,
                  "group " + Tag + " has " + std::to_string(Count) +
                      " pieces; pieces vanish in pairs, so the stage could never be cleared");
    // Only a warning, so IsOk stays true for a document without pieces, such as "{}".
    if (Groups.empty()) Out.Warnings.push_back({"", 0, "no pieces: the stage clears at once"});
    return Out;
}

// Warnings are ignored: a document that has only those yields an empty string.
std::string StageDocumentCheck::FirstError(const lf::Json& Document) {
    const Outcome Out = Check(Document);
    return Out.Errors.empty() ? std::string() : Out.Errors.front().Text();
}
