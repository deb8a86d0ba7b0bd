#include "platform/io/Json.h"

#include <utility>
#include <vector>

namespace lf {

namespace {

// Builds the tree from the parser's events (the library's own builder, plus the limits). Each open
// container is on the stack with its position in its parent, so a failure can name where it is.
class TreeBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    TreeBuilder(Json& Root, const JsonReader::Limits& Bounds) : root_(Root), limits_(Bounds) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool V) { return Value(V); }
    bool number_integer(number_integer_t V) { return Value(V); }
    bool number_unsigned(number_unsigned_t V) { return Value(V); }
    bool number_float(number_float_t V, const string_t&) { return Value(V); }
    bool string(string_t& V) { return Value(std::move(V)); }
    bool binary(binary_t& V) { return Value(Json::binary(std::move(V))); }

    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool key(string_t& Name) {
        if (Stopped()) return false;
        Level& Top = stack_.back();
        auto& Members = Top.Node->get_ref<Json::object_t&>();
        if (Top.Appending) {
            if (Members.size() < limits_.MaxMembers) {
                member_ = &Members.AppendUnchecked(std::move(Name));
                return true;
            }
            // At the limit as written: the repeated names merged, the rest is read name by name.
            Members.SealAppended();
            Top.Appending = false;
            Top.Sealed = true;
        }
        // A repeated name reuses its member (the last value wins), as the library's own reader does.
        member_ = &Members[std::move(Name)];
        if (Members.size() > limits_.MaxMembers)
            return Fail("an object at " + Path() + " has more than " + std::to_string(limits_.MaxMembers) +
                        " members");
        // A large object takes its further members without a search each, and merges repeated names once
        // it is complete: a search per member reaches memory far from the last one.
        if (!Top.Sealed && Members.size() >= kAppendFrom) Top.Appending = true;
        return true;
    }
    bool end_object() {
        if (stack_.back().Appending) stack_.back().Node->get_ref<Json::object_t&>().SealAppended();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t Position, const std::string&, const Json::exception& Error) {
        if (error_.empty()) error_ = "not valid JSON at byte " + std::to_string(Position) + ": " + Error.what();
        return false;
    }

    const std::string& Error() const { return error_; }

  private:
    // From this many members on, an object's members are appended and merged when it ends.
    static constexpr std::size_t kAppendFrom = 64;

    struct Level {
        Json* Node;
        bool Appending = false;  // members appended unchecked, merged at the end of the object
        bool Sealed = false;     // merged early (at the member limit): read name by name from then on
    };

    bool Stopped() {
        if (!limits_.Stop || (++events_ & 255) != 0) return false;
        if (limits_.Stop()) {
            if (error_.empty()) error_ = std::string(JsonReader::kStopped);
            return true;
        }
        return false;
    }

    bool Fail(std::string Message) {
        if (error_.empty()) error_ = std::move(Message);
        return false;
    }

    // Places a value where the parser is: the root, the next element of the open array or the member
    // whose name was read last. Returns null when a limit is broken.
    template <class V>
    Json* Place(V&& Item) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(Item));
            return &root_;
        }
        Json& Top = *stack_.back().Node;
        if (Top.is_array()) {
            auto& Elements = Top.get_ref<Json::array_t&>();
            if (Elements.size() >= limits_.MaxElements) {
                Fail("an array at " + Path() + " has more than " + std::to_string(limits_.MaxElements) +
                     " elements");
                return nullptr;
            }
            Elements.emplace_back(std::forward<V>(Item));
            return &Elements.back();
        }
        *member_ = Json(std::forward<V>(Item));
        return member_;
    }

    template <class V>
    bool Value(V&& Item) {
        if (Stopped()) return false;
        return Place(std::forward<V>(Item)) != nullptr;
    }

    bool Open(Json::value_t Type) {
        if (Stopped()) return false;
        if (stack_.size() >= limits_.MaxDepth)
            return Fail("containers nest deeper than " + std::to_string(limits_.MaxDepth) + " levels at " +
                        Path());
        Json* Node = Place(Type);
        if (!Node) return false;
        stack_.push_back({Node, false, false});
        return true;
    }

    // Where the innermost open container is, as member names and element positions from the root.
    std::string Path() const {
        std::string Text;
        for (std::size_t I = 1; I < stack_.size(); ++I) {
            const Json& Parent = *stack_[I - 1].Node;
            const Json* Child = stack_[I].Node;
            if (Parent.is_array()) {
                const auto& Elements = Parent.get_ref<const Json::array_t&>();
                Text += "[" + std::to_string(Child - Elements.data()) + "]";
            } else {
                for (const auto& [Name, Member] : Parent.get_ref<const Json::object_t&>()) {
                    if (&Member == Child) {
                        Text += (Text.empty() ? "" : ".") + Name;
                        break;
                    }
                }
            }
        }
        return Text.empty() ? std::string("the top level") : Text;
    }

    Json& root_;
    const JsonReader::Limits& limits_;
    std::vector<Level> stack_;
    Json* member_ = nullptr;
    std::string error_;
    unsigned events_ = 255;  // the first event asks
};

}  // namespace

io::Result<Json> JsonReader::Parse(std::string_view Text, const Limits& Bounds) {
    Json Root;
    TreeBuilder Builder(Root, Bounds);
    const bool Read = Json::sax_parse(Text.begin(), Text.end(), &Builder, Json::input_format_t::json,
                                      /*strict=*/true);
    if (!Read) {
        return io::Result<Json>::Fail(Builder.Error().empty() ? std::string("not valid JSON") : Builder.Error());
    }
    return io::Result<Json>::Ok(std::move(Root));
}

}  // namespace lf
