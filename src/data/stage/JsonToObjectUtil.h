#pragma once
// Reading and writing the entries of a stage document.
//
// A document is a JSON object with the optional lists "colors", "gimmicks" and "hints"; each entry is
//   {"id": "<int>", "inspector": {"position": {"x","y","z"}, "rotation": {...}, "scale": {...},
//    "color": "RRGGBB", "tag": "..."}, "parameter": {"0": "<float>", "1": ...}}
// with every leaf a JSON string (numbers in the NumberText format) and JSON null counting as absent.
//
// JsonToObjectVO reads an entry in one guarded pass and yields nothing for an unreadable entry (no
// partial record, no message): absent or non-integer "id"; "inspector", "position", "rotation" or
// "scale" absent or not an object; a leaf that is not a string; a number text that does not read whole
// or is not a finite float32; "parameter" present but not an object (an array included). Absent axes read
// as 0, an absent "color" as the code "#" alone (opaque white), an absent "tag" as "", an absent
// "parameter" as no values. "parameter" holds n = its member count values, value i read from the member
// named by the decimal text of i (absent: 0).
//
// ObjectVOToJson writes the exact inverse: reading a written record gives the same id, floats bit for bit,
// tag, and the colour as its truncated bytes / 255 with alpha 1.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Json.h"

#include "data/stage/ObjectVO.h"

class JsonToObjectUtil {
  public:
    // The entries of the document member named `key` ("gimmicks", "colors", "hints"), in document order;
    // empty when the document is not an object or the member is absent or not an array.
    static std::vector<lf::Json> GetJsonObjects(const lf::Json& document,
                                                              std::string_view key);
    // The same entries where they are in the document, without copying them (a stage's reader looks at
    // each once); valid while the document lives and is not changed.
    static std::span<const lf::Json> EntriesOf(const lf::Json& document, std::string_view key);

    static std::optional<ObjectVO> JsonToObjectVO(const lf::Json& entry);

    static lf::Json ObjectVOToJson(const ObjectVO& record);

    // Parses a document text; a text that is not JSON (or nests more than 128 levels) gives a null node,
    // which holds no entries.
    static lf::Json ParseDocument(std::string_view text);

    // The stored text of an empty stage is "0"; it stands for the empty document "{}".
    static std::string StoredTextToDocumentText(std::string_view stored);
};
