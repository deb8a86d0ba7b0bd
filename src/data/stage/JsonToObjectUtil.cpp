#include "data/stage/JsonToObjectUtil.h"

#include "util/NumberText.h"
#include "util/TQUtil.h"

using Json = lf::Json;

namespace {

// Thrown inside JsonToObjectVO only, to leave the guarded read; never escapes it.
struct Unreadable {};

// The member `key` of an object node; nullptr for an absent member or JSON null. A node that is not an
// object (other than absent) cannot be indexed: the entry is unreadable.
const Json* Member(const Json* node, std::string_view key) {
    if (node == nullptr || !node->is_object()) throw Unreadable{};
    auto it = node->find(key);
    if (it == node->end() || it->is_null()) return nullptr;
    return &*it;
}

// A required object member.
const Json& ObjectMember(const Json& node, std::string_view key) {
    const Json* member = Member(&node, key);
    if (member == nullptr || !member->is_object()) throw Unreadable{};
    return *member;
}

// The text of a leaf; nullopt for an absent leaf, unreadable for any other type than string.
std::optional<std::string_view> Text(const Json* leaf) {
    if (leaf == nullptr) return std::nullopt;
    if (!leaf->is_string()) throw Unreadable{};
    return std::string_view(leaf->get_ref<const std::string&>());
}

float FloatOrZero(const Json* leaf) {
    auto text = Text(leaf);
    if (!text) return 0.0f;
    auto value = NumberText::TryParseFloat(*text);
    if (!value) throw Unreadable{};
    return *value;
}

// The position a parameter's name stands for: a decimal integer below Count without sign, blank or
// leading zero (the text std::to_string gives), else nullopt.
std::optional<std::size_t> ParameterIndex(std::string_view name, std::size_t count) {
    if (name.empty() || name.size() > 18 || (name.size() > 1 && name.front() == '0')) return std::nullopt;
    std::size_t value = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value >= count) return std::nullopt;
    return value;
}

glm::vec3 Vector(const Json& inspector, std::string_view key) {
    const Json& node = ObjectMember(inspector, key);
    return {FloatOrZero(Member(&node, "x")), FloatOrZero(Member(&node, "y")),
            FloatOrZero(Member(&node, "z"))};
}

Json VectorToJson(const glm::vec3& v) {
    Json node = Json::object();
    node["x"] = NumberText::FormatFloat(v.x);
    node["y"] = NumberText::FormatFloat(v.y);
    node["z"] = NumberText::FormatFloat(v.z);
    return node;
}

// Stage documents nest five levels deep; far deeper input is refused while it is read, so that copying or
// writing a parsed tree (both recursive in the JSON library) cannot run out of stack.
constexpr std::size_t kMaxDocumentDepth = 128;

}  // namespace

std::span<const Json> JsonToObjectUtil::EntriesOf(const Json& document, std::string_view key) {
    if (!document.is_object()) return {};
    auto list = document.find(key);
    if (list == document.end() || !list->is_array()) return {};
    const Json::array_t& entries = list->get_ref<const Json::array_t&>();
    return {entries.data(), entries.size()};
}

std::vector<Json> JsonToObjectUtil::GetJsonObjects(const Json& document, std::string_view key) {
    const std::span<const Json> entries = EntriesOf(document, key);
    return {entries.begin(), entries.end()};
}

std::optional<ObjectVO> JsonToObjectUtil::JsonToObjectVO(const Json& entry) {
    try {
        auto idText = Text(Member(&entry, "id"));
        if (!idText) throw Unreadable{};
        auto id = NumberText::TryParseInt32(*idText);
        if (!id) throw Unreadable{};

        const Json& inspector = ObjectMember(entry, "inspector");
        const glm::vec3 position = Vector(inspector, "position");
        const glm::vec3 rotation = Vector(inspector, "rotation");
        const glm::vec3 scale = Vector(inspector, "scale");

        auto colorText = Text(Member(&inspector, "color"));
        const lf::Color color = TQUtil::GetColorFromCode("#" + std::string(colorText.value_or("")));

        auto tagText = Text(Member(&inspector, "tag"));
        std::string tag(tagText.value_or(""));

        std::vector<float> parameter;
        if (const Json* list = Member(&entry, "parameter")) {
            if (!list->is_object()) throw Unreadable{};
            // Value i is the member named i in decimal ("0", "1", ...); absent ones read 0, others are not
            // read. One pass over the members in their order puts each where its name says: the same
            // values as looking every name up, without a lookup per member (in a large object each would
            // reach memory far from the last).
            const std::size_t count = list->size();
            parameter.assign(count, 0.0f);
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (const std::optional<std::size_t> index = ParameterIndex(it.key(), count))
                    parameter[*index] = FloatOrZero(it->is_null() ? nullptr : &*it);
            }
        }

        return ObjectVO(*id, position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, scale.x,
                        scale.y, scale.z, color.r, color.g, color.b, color.a, std::move(parameter),
                        std::move(tag));
    } catch (const Unreadable&) {
        return std::nullopt;
    } catch (const std::exception&) {
        // Anything the JSON library or the allocator raises while reading also means "no record".
        return std::nullopt;
    }
}

Json JsonToObjectUtil::ObjectVOToJson(const ObjectVO& record) {
    Json inspector = Json::object();
    inspector["position"] = VectorToJson(record.Position);
    inspector["rotation"] = VectorToJson(record.Rotation);
    inspector["scale"] = VectorToJson(record.Scale);
    inspector["color"] = TQUtil::GetRGBHexFromColor(record.Color);
    inspector["tag"] = record.Tag;

    Json parameter = Json::object();
    for (std::size_t i = 0; i < record.Parameter.size(); ++i)
        parameter[std::to_string(i)] = NumberText::FormatFloat(record.Parameter[i]);

    Json result = Json::object();
    result["id"] = NumberText::FormatInt(record.Id);
    result["inspector"] = std::move(inspector);
    result["parameter"] = std::move(parameter);
    return result;
}

Json JsonToObjectUtil::ParseDocument(std::string_view text) {
    lf::JsonReader::Limits limits;
    limits.MaxDepth = kMaxDocumentDepth;
    lf::io::Result<Json> document = lf::JsonReader::Parse(text, limits);
    if (!document) return Json();
    return std::move(document).Value();
}

std::string JsonToObjectUtil::StoredTextToDocumentText(std::string_view stored) {
    if (stored == "0") return "{}";
    return std::string(stored);
}
