#pragma once
// The game's logging front end: Log, LogWarning, LogError and DBLog (the database layer's lines, logged
// like Log), each with a text, with any printable value, or with a text and a context (printed after
// the text in brackets). Lines go to standard error with a level prefix ("[Log] ", "[Warning] ",
// "[Error] "), one line per call, while the log is switched on (it is at start; the application
// manager switches it off once start-up has begun).
#include <sstream>
#include <string>
#include <string_view>

class TQAdvancedDebugLog {
  public:
    enum class Level { Log, Warning, Error };

    static void SetLogEnabled(bool enabled);
    static bool IsLogEnabled();
    // The log switched on, as at process start.
    static void ResetForTests() { SetLogEnabled(true); }

    static void Log(std::string_view message) { Write(Level::Log, message); }
    static void LogWarning(std::string_view message) { Write(Level::Warning, message); }
    static void LogError(std::string_view message) { Write(Level::Error, message); }
    static void DBLog(std::string_view message) { Write(Level::Log, message); }

    template <class T>
    static void Log(const T& value) {
        if (IsLogEnabled()) Write(Level::Log, ToText(value));
    }
    template <class T>
    static void LogWarning(const T& value) {
        if (IsLogEnabled()) Write(Level::Warning, ToText(value));
    }
    template <class T>
    static void LogError(const T& value) {
        if (IsLogEnabled()) Write(Level::Error, ToText(value));
    }
    template <class T>
    static void DBLog(const T& value) {
        if (IsLogEnabled()) Write(Level::Log, ToText(value));
    }

    template <class C>
    static void Log(std::string_view message, const C& context) {
        if (IsLogEnabled()) Write(Level::Log, WithContext(message, context));
    }
    template <class C>
    static void LogWarning(std::string_view message, const C& context) {
        if (IsLogEnabled()) Write(Level::Warning, WithContext(message, context));
    }
    template <class C>
    static void LogError(std::string_view message, const C& context) {
        if (IsLogEnabled()) Write(Level::Error, WithContext(message, context));
    }

    static void Write(Level level, std::string_view message);

  private:
    template <class T>
    static std::string ToText(const T& value) {
        if constexpr (requires(std::ostream & out) { out << value; }) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else {
            return "(object)";
        }
    }
    template <class C>
    static std::string WithContext(std::string_view message, const C& context) {
        std::string text(message);
        text += " [";
        text += ToText(context);
        text += "]";
        return text;
    }
};
