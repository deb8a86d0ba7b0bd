/*
 * Turns the three lists of a parsed stage document into checked records, dropping a bad entry by
 * itself while the rest of the document still loads. Read sends every list through the same
 * lambda: JsonToObjectVO parses an entry, CheckRecord judges the result, and it ends up either in
 * its list or, with a reason, in Refused. CheckRecord depends on KindName to recognise a kind and
 * on RequiredGimmickParameters for the least number of values.
 */
#include "data/stage/StageDocument.h"

#include <optional>
#include <span>

#include "data/stage/ColorType.h"
#include "data/stage/GimmickType.h"
#include "data/stage/GlobalTag.h"
#include "data/stage/HintType.h"
#include "data/stage/JsonToObjectUtil.h"
#include "platform/scene/Tags.h"
#include "util/TQAdvancedDebugLog.h"

StageDocument StageDocument::Read(const lf::Json& Document) {
    StageDocument Doc;
    auto ReadList = [&](const char* List, std::vector<ObjectVO>& Into) {
        const std::span<const lf::Json> Entries = JsonToObjectUtil::EntriesOf(Document, List);
        for (std::size_t I = 0; I < Entries.size(); ++I) {
            std::optional<ObjectVO> Record = JsonToObjectUtil::JsonToObjectVO(Entries[I]);
            if (!Record) {
                TQAdvancedDebugLog::LogWarning(std::string("stage: ") + List + "[" + std::to_string(I) +
                                               "] is not a readable entry; skipped");
                Doc.Refused.push_back({List, I, "not a readable entry"});
                continue;
            }
            if (std::string Why = CheckRecord(List, *Record); !Why.empty()) {
                TQAdvancedDebugLog::LogWarning(std::string("stage: ") + List + " entry skipped: " + Why);
                // Why is moved from here, so the log line above has to come first.
                Doc.Refused.push_back({List, I, std::move(Why)});
                continue;
            }
            Into.push_back(std::move(*Record));
        }
    };
    ReadList("colors", Doc.Colors);
    ReadList("gimmicks", Doc.Gimmicks);
    ReadList("hints", Doc.Hints);
    return Doc;
}

// A number that matches no case leaves its switch and reaches the final empty string, which
// CheckRecord takes as an unknown kind. A new kind therefore needs a case here before its entries
// load.
std::string StageDocument::KindName(const std::string& List, int Kind) {
    if (List == "colors") {
        switch (static_cast<ColorType>(Kind)) {
            case ColorType::Ball:
                return "Ball";
            case ColorType::Triangle:
                return "Triangle";
            case ColorType::Square:
                return "Square";
        }
    } else if (List == "gimmicks") {
        switch (static_cast<GimmickType>(Kind)) {
            case GimmickType::Block:
                return "Block";
            case GimmickType::MoveBlock:
                return "MoveBlock";
            case GimmickType::Seesaw:
                return "Seesaw";
            case GimmickType::BeltConveyor:
                return "BeltConveyor";
            case GimmickType::Cup:
                return "Cup";
            case GimmickType::BeltConveyorHook:
                return "BeltConveyorHook";
        }
    } else if (List == "hints") {
        if (static_cast<HintType>(Kind) == HintType::Line) return "HintLine";
    }
    return "";
}

int StageDocument::RequiredGimmickParameters(int Kind) {
    switch (static_cast<GimmickType>(Kind)) {
        case GimmickType::Block:
        case GimmickType::Seesaw:
            return 0;
        case GimmickType::MoveBlock:
            return 4;
        case GimmickType::BeltConveyor:
            return 5;
        case GimmickType::Cup:
            return CupParameters;
        case GimmickType::BeltConveyorHook:
            return 3;
    }
    return 0;
}

std::string StageDocument::CheckRecord(const std::string& List, const ObjectVO& Record) {
    const std::string Name = KindName(List, Record.Id);
    int Required = 0;
    if (List == "gimmicks")
        Required = RequiredGimmickParameters(Record.Id);
    else if (List == "hints")
        Required = HintLineParameters;
    // RequiredGimmickParameters gives 0 for a kind it does not know, so the count test below would
    // let one through; this test is what refuses it.
    if (Name.empty()) return "unknown kind " + std::to_string(Record.Id);
    const int Count = static_cast<int>(Record.Parameter.size());
    if (Count < Required)
        return Name + " reads " + std::to_string(Required) + " parameters but has " + std::to_string(Count);
    // Surplus values are accepted for other kinds, but a Cup with 19 to 26 is refused: 20 passes
    // the minimum of 18 and stops here, while 27 or more goes on.
    if (List == "gimmicks" && static_cast<GimmickType>(Record.Id) == GimmickType::Cup &&
        Count > CupParameters && Count < CupRotatedParameters)
        return "Cup with " + std::to_string(Count) + " parameters (18, or 27 with the wall rotations)";
    // The same tag rule serves all three lists; unlike StageDocumentCheck, it does not ask for a
    // ball tag on pieces.
    if (!Record.Tag.empty() && !GlobalTag::IsFixedTag(Record.Tag) && !lf::Tags::IsRegistered(Record.Tag))
        return "tag '" + Record.Tag + "' is not defined";
    return "";
}
