// The engine's printf-style log. Every line lands in an in-memory sink that tests read; the
// desktop host also echoes it to stderr. Outside text must be passed as a "%s" argument, never as
// the format.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace eng {

struct LogLine {
    std::string tag;   // empty for the engine log; "main" for the platform log
    std::string text;  // the formatted message, without a trailing newline
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logV(const char* tag, const char* format, va_list args);

// The sink. Thread-safe: a background thread may log while the main thread reads, and while the
// process ends (the sink is never destroyed).
class Log {
public:
    static std::vector<LogLine> entries();
    static std::vector<std::string> lines();  // texts only, in order
    static bool contains(const std::string& text);  // exact line
    static bool containsSubstring(const std::string& fragment);
    static std::size_t count(const std::string& text);
    static void clear();
    static void setEcho(bool echo);  // also write each line to stderr
};

}  // namespace eng
