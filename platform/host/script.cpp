/*
 * Turns script text into a list of commands, line by line. For each line parseScript cuts off the
 * comment, splits the rest into words and lets readCommand check them and fill a fresh Command.
 * When readCommand returns an error text the line is logged, counted and left out, so one bad line
 * does not lose the others. Number formats and ranges are checked here, which lets the code that
 * runs the commands use the values without testing them again.
 */
#include "host/script.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/log.h"

namespace host {

namespace {

// A carriage return (a script saved with other line ends) separates words like a blank, so a
// word never holds one and a command reads the same from its own text.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A line of blanks gives an empty list, which parseScript takes as a line to skip. The words are
// copies and do not depend on the line's storage.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // After trailing blanks i equals start; without this test an empty word would be added.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// The text after the first `skip` words, blanks around it removed.
std::string restAfter(std::string_view line, std::size_t skip) {
    // Works on the raw line so that blanks between words survive: for "echo  a   b " and a skip of
    // 1 the result is "a   b", which joining the split words could not give back.
    std::size_t i = 0;
    for (std::size_t w = 0; w < skip; ++w) {
        while (i < line.size() && isBlank(line[i])) ++i;
        while (i < line.size() && !isBlank(line[i])) ++i;
    }
    while (i < line.size() && isBlank(line[i])) ++i;
    std::size_t end = line.size();
    while (end > i && isBlank(line[end - 1])) --end;
    return std::string(line.substr(i, end - i));
}

// The whole word must be a number: "1.5" passes, while "1.5s" fails because parsing stops at the
// "s". A value such as 1e999 sets errno, and "inf" and "nan", which strtod accepts, are refused by
// the finiteness test.
std::optional<double> toNumber(const std::string& word) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || end == word.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A length of game time the host can step: 0 to kMaxScriptSeconds.
bool isScriptSeconds(double seconds) { return seconds >= 0 && seconds <= kMaxScriptSeconds; }

// The cast drops the decimals, so the message says 1000000 and not 1000000.000000.
std::string secondsRange() { return "seconds from 0 to " + std::to_string(static_cast<long>(kMaxScriptSeconds)); }

// A long may be wider than an int, so the range is tested apart from errno: 3000000000 can parse
// without an error and is still refused. Base 10 reads "010" as 10 and refuses "0x10" at the "x".
std::optional<int> toInt(const std::string& word) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Fills `c` from the words of one line; an error text when the line is malformed.
std::optional<std::string> readCommand(std::string_view line, const std::vector<std::string>& w, Command& c) {
    // Needs at least one word; parseScript skips lines without any.
    const std::string& verb = w[0];
    // Counts the words after the verb, so "wait 2" has one argument.
    auto needArgs = [&](std::size_t n) { return w.size() == n + 1; };
    if (verb == "wait") {
        if (!needArgs(1)) return "wait takes seconds";
        auto s = toNumber(w[1]);
        if (!s || !isScriptSeconds(*s)) return "wait takes a number of " + secondsRange();
        c.kind = CommandKind::Wait;
        c.seconds = *s;
    } else if (verb == "frames") {
        // A wrong number of words gives an empty value as well, so one message covers both
        // mistakes.
        auto n = needArgs(1) ? toInt(w[1]) : std::nullopt;
        if (!n || *n < 0) return "frames takes a count >= 0";
        c.kind = CommandKind::Frames;
        c.frames = *n;
    } else if (verb == "tap") {
        if (!needArgs(1)) return "tap takes one name path";
        c.kind = CommandKind::Tap;
        c.target = w[1];
    } else if (verb == "drag") {
        if (w.size() != 5 && w.size() != 6) return "drag takes x1 y1 x2 y2 [seconds]";
        // Four coordinates and the optional seconds. All given words are parsed and tested before
        // any value is used.
        std::optional<double> v[5];
        for (std::size_t i = 1; i < w.size(); ++i) v[i - 1] = toNumber(w[i]);
        for (std::size_t i = 1; i < w.size(); ++i)
            if (!v[i - 1]) return "drag takes numbers";
        // Tested before the casts below, because converting a double outside the range of float,
        // such as 1e39, is undefined.
        for (int i = 0; i < 4; ++i)
            if (std::fabs(*v[i]) > std::numeric_limits<float>::max()) return "drag takes points a float can hold";
        c.kind = CommandKind::Drag;
        c.from = {static_cast<float>(*v[0]), static_cast<float>(*v[1])};
        c.to = {static_cast<float>(*v[2]), static_cast<float>(*v[3])};
        // The fifth value is filled only when the line has six words.
        c.seconds = w.size() == 6 ? *v[4] : kDefaultDragSeconds;
        if (!isScriptSeconds(c.seconds)) return "drag takes " + secondsRange();
    } else if (verb == "drag-cells") {
        if (!needArgs(4)) return "drag-cells takes row1 col1 row2 col2";
        for (int i = 0; i < 4; ++i) {
            auto n = toInt(w[1 + i]);
            if (!n || *n < 0) return "drag-cells takes rows and columns >= 0";
            c.cells[i] = *n;
        }
        // The row and column distances must add up to exactly 1. From (2, 3) to (2, 4) gives 0 + 1
        // and passes; the diagonal (3, 4) gives 2 and the same cell gives 0, so both are refused.
        if (std::abs(c.cells[0] - c.cells[2]) + std::abs(c.cells[1] - c.cells[3]) != 1)
            return "drag-cells takes two neighbouring cells";
        c.kind = CommandKind::DragCells;
    } else if (verb == "tap-cell") {
        if (!needArgs(2)) return "tap-cell takes col row";
        for (int i = 0; i < 2; ++i) {
            auto n = toInt(w[1 + i]);
            if (!n || *n < 0) return "tap-cell takes a column and a row >= 0";
            c.cells[i] = *n;
        }
        c.kind = CommandKind::TapCell;
    } else if (verb == "tool") {
        auto n = needArgs(1) ? toInt(w[1]) : std::nullopt;
        if (!n || *n < 0 || *n > 2) return "tool takes a tool slot 0, 1 or 2";
        c.kind = CommandKind::Tool;
        c.cells[0] = *n;
    } else if (verb == "play") {
        if (w.size() != 2 && w.size() != 3) return "play takes a move count and an optional seed";
        auto n = toInt(w[1]);
        if (!n || *n < 0) return "play takes a move count >= 0";
        c.frames = *n;
        c.seed = kDefaultPlaySeed;
        if (w.size() == 3) {
            auto seed = toInt(w[2]);
            // Refused while still signed, because the cast to unsigned would turn -1 into a huge
            // seed.
            if (!seed || *seed < 0) return "play takes a seed >= 0";
            c.seed = static_cast<unsigned>(*seed);
        }
        c.kind = CommandKind::Play;
    } else if (verb == "back" || verb == "background" || verb == "foreground" || verb == "dump" || verb == "quit" ||
               verb == "calls" || verb == "restart") {
        if (!needArgs(0)) return verb + " takes no arguments";
        // The last arm takes whatever verb is left, so a verb added to the condition above needs
        // its own arm here or it would run as quit.
        c.kind = verb == "back" ? CommandKind::Back
                 : verb == "background" ? CommandKind::Background
                 : verb == "foreground" ? CommandKind::Foreground
                 : verb == "dump" ? CommandKind::Dump
                 : verb == "calls" ? CommandKind::Calls
                 : verb == "restart" ? CommandKind::Restart
                                  : CommandKind::Quit;
    } else if (verb == "echo") {
        c.kind = CommandKind::Echo;
        // With no text after the verb this is empty, and the command prints an empty line.
        c.target = restAfter(line, 1);
    } else if (verb == "callback" || verb == "callback-thread") {
        if (w.size() < 2) return verb + " takes a kind";
        CallbackRequest& r = c.callback;
        r.kind = w[1];
        r.onThread = verb == "callback-thread";
        // Wants exactly that many numbers after the kind, the first for a and the second for b.
        // "callback video 1 5" has four words, so ints(2) passes with a = 1 and b = 5; ints(0)
        // only checks that nothing follows.
        auto ints = [&](std::size_t count) -> bool {
            if (w.size() != count + 2) return false;
            for (std::size_t i = 0; i < count; ++i) {
                auto n = toInt(w[2 + i]);
                if (!n) return false;
                (i == 0 ? r.a : r.b) = *n;
            }
            return true;
        };
        if (r.kind == "video" || r.kind == "has") {
            if (!ints(2)) return r.kind + " takes result and extra";
        } else if (r.kind == "ad") {
            if (!ints(0)) return "ad takes no arguments";
        } else if (r.kind == "date") {
            if (!ints(1)) return "date takes one number";
        } else if (r.kind == "social") {
            // The size is tested before the third word is read, so a bare "callback social" gives
            // the error and no read past the end.
            auto code = w.size() >= 3 ? toInt(w[2]) : std::nullopt;
            if (!code) return "social takes a code and an optional text";
            r.a = *code;
            // Skips verb, kind and code: "callback social 200 hello world" leaves "hello world".
            // Without further words the text stays unset, which differs from an empty text.
            if (w.size() > 3) r.text = restAfter(line, 3);
        } else {
            return "unknown callback kind " + r.kind;
        }
        c.kind = CommandKind::Callback;
    } else {
        return "unknown command " + verb;
    }
    return std::nullopt;
}

}  // namespace

Script parseScript(std::string_view text) {
    Script script;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The test includes equality so that the piece after the last newline is visited too. For text
    // ending in a newline, or for empty text, that piece is empty and is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before any line is skipped, so the numbers in log lines match the file, blank
        // and comment lines included.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Cut before the words are split, so a "#" inside a word also starts a comment: "tap a#b"
        // taps "a", and echo cannot print one.
        std::size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        // A new object for each line, so fields half filled by a rejected line do not reach the
        // next command.
        Command c;
        c.line = lineNumber;
        c.source = restAfter(line, 0);
        if (auto error = readCommand(line, words, c)) {
            eng::log("host: script line %d skipped: %s", lineNumber, error->c_str());
            ++script.rejectedLines;
            continue;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path) {
    // Binary mode passes the bytes on unchanged; the parser deals with carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::log("host: cannot read the script %s", path.c_str());
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parseScript(buffer.str());
}

}  // namespace host
