/*
 * Decides whether names and column definitions may be placed in SQL text, where they cannot be
 * bound as parameters. Names are tested character by character; a definition is cut into tokens
 * and then matched from left to right against a small grammar, and whatever does not fit is
 * refused. IsValidTableHeader applies both tests to a whole table and stops at the first failure.
 * Quote does no checking of its own, so a name has to pass IsPlainIdentifier first.
 */
#include "data/dao/SqlNames.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace SqlNames {

namespace {

// The cast matters: the cctype functions are undefined for negative values, which a plain char can
// hold for bytes of UTF-8 text.
bool IsIdentStart(char C) {
    return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
}
bool IsIdentChar(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

std::string Upper(std::string_view Word) {
    std::string Result(Word);
    for (char& C : Result) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return Result;
}

// Splits at blanks; a single-quoted text (with '' for a quote) is one token. Fails on an open quote.
bool Tokenize(std::string_view Text, std::vector<std::string>& Tokens) {
    std::size_t i = 0;
    while (i < Text.size()) {
        if (std::isspace(static_cast<unsigned char>(Text[i]))) {
            ++i;
            continue;
        }
        std::size_t Start = i;
        if (Text[i] == '\'') {
            ++i;
            for (;;) {
                if (i >= Text.size()) return false;
                if (Text[i] == '\'') {
                    // A doubled quote stays inside the literal, so both characters are skipped
                    // together; otherwise 'it''s' would end after "it".
                    if (i + 1 < Text.size() && Text[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // A quoted literal must stand alone.
            if (i < Text.size() && !std::isspace(static_cast<unsigned char>(Text[i]))) return false;
        } else {
            while (i < Text.size() && !std::isspace(static_cast<unsigned char>(Text[i]))) ++i;
        }
        // The token keeps its surrounding quotes, by which IsLiteral later recognises a text.
        // DEFAULT 'a b' gives two tokens, DEFAULT and 'a b'.
        Tokens.emplace_back(Text.substr(Start, i - Start));
    }
    return true;
}

// Accepts an optional sign, digits and at most one point, with at least one digit somewhere:
// "-1.5", "5." and ".5" pass, while ".", "1e3" and "0.0.0" do not.
bool IsNumber(std::string_view Token) {
    std::size_t i = 0;
    if (i < Token.size() && (Token[i] == '+' || Token[i] == '-')) ++i;
    std::size_t Digits = 0;
    while (i < Token.size() && std::isdigit(static_cast<unsigned char>(Token[i]))) ++i, ++Digits;
    if (i < Token.size() && Token[i] == '.') {
        ++i;
        while (i < Token.size() && std::isdigit(static_cast<unsigned char>(Token[i]))) ++i, ++Digits;
    }
    return Digits > 0 && i == Token.size();
}

bool IsLiteral(const std::string& Token) {
    if (Token.size() >= 2 && Token.front() == '\'' && Token.back() == '\'')
        return true;  // checked by Tokenize
    // NULL and bare words such as Lock pass as plain identifiers.
    return IsNumber(Token) || IsPlainIdentifier(Token);
}

}  // namespace

bool IsPlainIdentifier(std::string_view Name) {
    if (Name.empty() || Name.size() > 128 || !IsIdentStart(Name.front())) return false;
    return std::all_of(Name.begin(), Name.end(), IsIdentChar);
}

// Adds the quotes without doubling any inside the name, so a name containing one would end the
// identifier early.
std::string Quote(std::string_view Name) {
    std::string Quoted;
    Quoted.reserve(Name.size() + 2);
    Quoted.push_back('"');
    Quoted.append(Name);
    Quoted.push_back('"');
    return Quoted;
}

bool IsKnownColumnDefinition(std::string_view Definition) {
    std::vector<std::string> Tokens;
    if (!Tokenize(Definition, Tokens)) return false;
    static const std::set<std::string> kTypes = {"INTEGER", "INT", "REAL", "TEXT", "BLOB", "NUMERIC"};
    std::size_t i = 0;
    // Gives an empty string past the end, so the look-ahead below needs no bounds checks of its
    // own.
    auto Word = [&](std::size_t At) { return At < Tokens.size() ? Upper(Tokens[At]) : std::string(); };
    // A type word is accepted only in first place; later in the definition it matches no branch
    // and is refused.
    if (i < Tokens.size() && kTypes.count(Word(i))) ++i;
    while (i < Tokens.size()) {
        std::string W = Word(i);
        // "INTEGER PRIMARY KEY AUTOINCREMENT" takes the type at 0, moves from 1 to 3 for the two
        // key words, then to 4 for the last word, which ends the loop with success.
        if (W == "PRIMARY" && Word(i + 1) == "KEY") {
            i += 2;
            if (Word(i) == "ASC" || Word(i) == "DESC") ++i;
            if (Word(i) == "AUTOINCREMENT") ++i;
        } else if (W == "NOT" && Word(i + 1) == "NULL") {
            i += 2;
        } else if (W == "NULL" || W == "UNIQUE") {
            ++i;
        } else if (W == "DEFAULT" && i + 1 < Tokens.size() && IsLiteral(Tokens[i + 1])) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool IsValidTableHeader(std::string_view TableName, const std::vector<std::string>& ColumnAttributeList,
                        const std::vector<std::string>& ColumnNameList, std::string* Reason) {
    auto Fail = [&](std::string Why) {
        if (Reason) *Reason = std::move(Why);
        return false;
    };
    if (!IsPlainIdentifier(TableName)) return Fail("table name is not a plain identifier");
    std::set<std::string> Seen;
    for (std::size_t i = 0; i < ColumnNameList.size(); ++i) {
        if (!IsPlainIdentifier(ColumnNameList[i])) {
            return Fail("column " + std::to_string(i) + " name is not a plain identifier");
        }
        // Compared in upper case because SQLite ignores ASCII case in column names: "Id" and "id"
        // would clash in one table.
        if (!Seen.insert(Upper(ColumnNameList[i])).second) {
            return Fail("column " + std::to_string(i) + " name is repeated");
        }
    }
    for (std::size_t i = 0; i < ColumnAttributeList.size(); ++i) {
        if (!IsKnownColumnDefinition(ColumnAttributeList[i])) {
            return Fail("column " + std::to_string(i) + " definition is not made of known words");
        }
    }
    return true;
}

}  // namespace SqlNames
