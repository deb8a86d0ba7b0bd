#pragma once
// The result of a read: the result's column names and its rows. A row holds one value per column and
// is looked up by column name. Integers are kept at their full 64-bit width; readers of 32-bit fields
// take the low 32 bits, which is exactly what a 32-bit column read gives.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// none (NULL or an unknown type), integer, real, text (UTF-8), blob (copied bytes)
using ResultValue =
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

class ResultRow {
  public:
    // Appends a column value; a later value under a name already present is kept but never found.
    void Add(std::string Column, ResultValue Value) {
        values_.emplace_back(std::move(Column), std::move(Value));
    }

    // The value of the first column with this name, or nullptr when the row has no such column.
    const ResultValue* Find(std::string_view Column) const {
        for (const auto& [Name, Value] : values_) {
            if (Name == Column) return &Value;
        }
        return nullptr;
    }

    std::size_t Count() const { return values_.size(); }
    const std::vector<std::pair<std::string, ResultValue>>& Values() const { return values_; }

  private:
    std::vector<std::pair<std::string, ResultValue>> values_;
};

struct ResultTable {
    std::vector<std::string> Columns;
    std::vector<ResultRow> Rows;
};
