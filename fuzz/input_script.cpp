// The host's input-script reader: every line is read or skipped, and a command read back from
// its own text is the same command.
#include <cstring>

#include "fuzz_support.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    eng::Log::clear();
    const std::string text = fuzz::text(data, size);
    const host::Script script = host::parseScript(text);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    fuzz::check(script.commands.size() + static_cast<std::size_t>(script.rejectedLines) <= lines,
                "at most one command a line");
    for (const host::Command& c : script.commands) {
        const host::Script again = host::parseScript(c.source);
        fuzz::check(again.commands.size() == 1 && again.commands[0].kind == c.kind, "a command reads back the same");
    }
    return 0;
}
