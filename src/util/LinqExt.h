#pragma once
// First/last element lookups over the data layer's lists. The sheet name and index are taken for the
// callers' readability (they name the table being read) and are not used.
//
// Result: for lists of pointers (raw or shared_ptr) the element itself, nullptr when the list is empty;
// for lists of values a std::optional, empty when the list is empty.
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string_view>
#include <type_traits>

namespace linq_ext_detail {
template <class T>
struct IsPointerLike : std::is_pointer<T> {};
template <class T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type {};

template <class Range>
using Element = std::remove_cvref_t<std::ranges::range_reference_t<Range>>;

template <class Range>
using Result =
    std::conditional_t<IsPointerLike<Element<Range>>::value, Element<Range>, std::optional<Element<Range>>>;
}  // namespace linq_ext_detail

struct LinqExt {
    template <std::ranges::input_range Range>
    static linq_ext_detail::Result<Range> FirstOrDefaultFromDB(Range&& ie, std::string_view SheetName = {},
                                                               int Index = 0) {
        return First(ie, SheetName, Index);
    }

    template <std::ranges::input_range Range>
    static linq_ext_detail::Result<Range> FirstOrDefaultFromMaster(Range&& ie,
                                                                   std::string_view SheetName = {},
                                                                   int Index = 0) {
        return First(ie, SheetName, Index);
    }

    template <std::ranges::input_range Range>
    static linq_ext_detail::Result<Range> LastOrDefaultFromMaster(Range&& ie,
                                                                  std::string_view /*SheetName*/ = {},
                                                                  int /*Index*/ = 0) {
        linq_ext_detail::Result<Range> last{};
        for (auto&& element : ie) last = element;
        return last;
    }

  private:
    template <class Range>
    static linq_ext_detail::Result<Range> First(Range& ie, std::string_view, int) {
        auto it = std::ranges::begin(ie);
        if (it == std::ranges::end(ie)) return {};
        return *it;
    }
};
