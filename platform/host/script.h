// The host's input script: one command a line, words separated by blanks, "#" starts a comment.
// The format is described in platform/host/README.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace host {

// A callback sent through the Java stand-ins.
struct CallbackRequest {
    std::string kind;  // "video", "has", "ad", "date" or "social"
    int a = 0;         // result, date or social code
    int b = 0;         // extra
    std::optional<std::string> text;  // social answer text; none sends a Java null
    bool onThread = false;            // fired from a Java thread, so it waits for the next frame
};

enum class CommandKind {
    Wait, Frames, Tap, Drag, DragCells, Play, Back, Background, Foreground, Callback, Dump, Echo, Quit, Calls, Restart,
    Tool, TapCell
};

struct Command {
    CommandKind kind = CommandKind::Echo;
    int line = 0;
    std::string source;     // the line as written, comment removed
    double seconds = 0;     // wait, drag
    int frames = 0;         // frames; play: moves
    unsigned seed = 1;      // play: the seed of the swap choice
    int cells[4] = {};      // drag-cells as written: row, column of the piece, then of its neighbour;
                            // tap-cell: column, row; tool: the tool's slot in cells[0]
    std::string target;     // tap: name path; echo: text
    eng::Vec2 from, to;     // drag
    CallbackRequest callback;
};

struct Script {
    std::vector<Command> commands;
    int rejectedLines = 0;
};

// How long a drag takes unless the line says otherwise.
inline constexpr double kDefaultDragSeconds = 0.25;
// The longest wait or drag a line may ask for, 11.6 days of game time: its frames fit an int at
// any frame rate up to 2,000 a second.
inline constexpr double kMaxScriptSeconds = 1e6;
// The seed `play` draws its swaps with unless the line gives one.
inline constexpr unsigned kDefaultPlaySeed = 1;

// Lines that cannot be read are logged (one line each, with their number) and left out.
Script parseScript(std::string_view text);
// Nothing, with one log line, when the file cannot be read.
std::optional<Script> loadScript(const std::string& path);

}  // namespace host
