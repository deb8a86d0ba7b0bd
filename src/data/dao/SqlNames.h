#pragma once
// Checks for the names and column definitions that go into SQL text. Table and column names come
// from downloaded master files, so only plain identifiers are accepted (letters, digits and
// underscores, not starting with a digit) and they are always written double-quoted. A column
// definition must be made of known type words and constraints only.
#include <string>
#include <string_view>
#include <vector>

namespace SqlNames {

// Letters, digits and '_', not starting with a digit, at most 128 characters.
bool IsPlainIdentifier(std::string_view Name);

// The identifier in double quotes ("player_info"). Only call with a plain identifier.
std::string Quote(std::string_view Name);

// An optional type word (INTEGER, INT, REAL, TEXT, BLOB, NUMERIC) followed by constraints from
// PRIMARY KEY [ASC|DESC] [AUTOINCREMENT], NOT NULL, NULL, UNIQUE and DEFAULT <literal>, where the
// literal is a number, a single-quoted text, a plain word or NULL. Words in any case. The empty
// definition is accepted (a column without a declared type).
bool IsKnownColumnDefinition(std::string_view Definition);

// A table header that may be written: the table name and every column name plain, every
// definition known, no duplicate column names. On failure Reason says what was wrong.
bool IsValidTableHeader(std::string_view TableName, const std::vector<std::string>& ColumnAttributeList,
                        const std::vector<std::string>& ColumnNameList, std::string* Reason = nullptr);

}  // namespace SqlNames
