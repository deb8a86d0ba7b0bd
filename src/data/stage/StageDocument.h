#pragma once
// A stage document read once, when its stage is loaded (GimmickManager::LoadStageText), into the records
// that stage building consumes as they are: the entries of "colors", "gimmicks" and "hints" in document
// order, each read by the stage reader (JsonToObjectUtil::JsonToObjectVO) and checked against its kind
// (CheckRecord: a known kind number, the parameters the kind reads, a tag of the fixed set). An
// entry that fails either is left out with one log line naming it and counted in Refused; a retry builds
// the same records again without reading the text anew.
#include <cstddef>
#include <string>
#include <vector>

#include "data/stage/ObjectVO.h"
#include "platform/io/Json.h"

class StageDocument {
  public:
    std::vector<ObjectVO> Colors;
    std::vector<ObjectVO> Gimmicks;
    std::vector<ObjectVO> Hints;
    // Entries left out, in the order they were met ("colors", "gimmicks", then "hints").
    struct Refusal {
        std::string List;
        std::size_t Index = 0;  // 0-based position in its list
        std::string Reason;
    };
    std::vector<Refusal> Refused;

    // The records of a parsed document (lists missing, or a document that is not an object, hold none).
    static StageDocument Read(const lf::Json& Document);

    // Why a record of the list ("colors", "gimmicks", "hints") cannot be built, or "" when it can. A tag
    // must be empty, one of the fixed names (GlobalTag, "Untagged") or one the scene's tag set defines.
    static std::string CheckRecord(const std::string& List, const ObjectVO& Record);
    // The kind's name in its list, as its template is named ("Ball", "Cup", "HintLine", ...; "" for a kind
    // outside the list's table).
    static std::string KindName(const std::string& List, int Kind);
    // The number of parameters a gimmick kind reads (the least its list must hold). Cups: 18, or 27 with
    // the walls' rotations; a Line hint reads 2.
    static int RequiredGimmickParameters(int Kind);
    static constexpr int HintLineParameters = 2;
    static constexpr int CupParameters = 18;
    static constexpr int CupRotatedParameters = 27;
};
