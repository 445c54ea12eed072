/*
 * Formats printf-style messages and keeps them in one process-wide sink. log() and logTagged()
 * pack their arguments and pass them to logV(), which builds the text, echoes it if asked and
 * stores it. The Log queries read the same sink, and one mutex guards both its lines and its echo
 * flag.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
// Upper bound on kept lines, so a long soak cannot grow the sink without end.
constexpr std::size_t kMaxKeptLines = 200000;

struct Sink {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = false;
};

Sink& sink() {
    // Never destroyed: a thread may still log while the process ends.
    static Sink* s = new Sink;
    return *s;
}
}  // namespace

void logV(const char* tag, const char* format, va_list args) {
    if (!format) return;
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and `args`
    // stays usable for the second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // The extra byte is for the terminating zero, which vsnprintf writes and the next resize
        // removes. An empty or failed format skips this and is still stored as an empty line.
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();

    Sink& s = sink();
    // Formatting is done by now, so other threads wait only for the echo and the store.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
        if (tag && *tag) std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
        else std::fprintf(stderr, "%s\n", text.c_str());
    }
    // Dropping the oldest 100000 lines in one go keeps the costly shift of the vector rare;
    // erasing one line per call would move the whole vector each time.
    if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
    s.lines.push_back({tag ? tag : "", std::move(text)});
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logV("", format, args);
    va_end(args);
}

void logTagged(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logV(tag, format, args);
    va_end(args);
}

std::vector<LogLine> Log::entries() {
    std::lock_guard<std::mutex> lock(sink().mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads log.
    return sink().lines;
}

std::vector<std::string> Log::lines() {
    std::lock_guard<std::mutex> lock(sink().mutex);
    std::vector<std::string> out;
    out.reserve(sink().lines.size());
    for (const LogLine& l : sink().lines) out.push_back(l.text);
    return out;
}

// Takes no lock here: count() locks the mutex, which is not recursive, so locking twice would be
// an error.
bool Log::contains(const std::string& text) { return count(text) > 0; }

bool Log::containsSubstring(const std::string& fragment) {
    std::lock_guard<std::mutex> lock(sink().mutex);
    return std::any_of(sink().lines.begin(), sink().lines.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

std::size_t Log::count(const std::string& text) {
    std::lock_guard<std::mutex> lock(sink().mutex);
    return static_cast<std::size_t>(std::count_if(sink().lines.begin(), sink().lines.end(),
                                                  [&](const LogLine& l) { return l.text == text; }));
}

void Log::clear() {
    std::lock_guard<std::mutex> lock(sink().mutex);
    sink().lines.clear();
}

void Log::setEcho(bool echo) {
    std::lock_guard<std::mutex> lock(sink().mutex);
    sink().echo = echo;
}

}  // namespace eng
