/*
 * Writes a header-only PNG for a capture request and reports the outcome later through the
 * director's queue. captureScreen works out the path, has the picture built chunk by chunk in a
 * string, writes it and posts the completion. A forced failure skips the writing, and a hook
 * registered on first use clears that flag on a director reset.
 */
#include "engine/screen_capture.h"

#include <zlib.h>

#include <cstdint>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {
bool g_forceFailure = false;
bool g_hookRegistered = false;

void ensureResetHook() {
    if (g_hookRegistered) return;
    g_hookRegistered = true;
    Director::instance().addResetHook([] { g_forceFailure = false; });
}

// Highest byte first on any host: 300 becomes 00 00 01 2C.
void appendBigEndian32(std::string& out, uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// The length counts only the data, while the CRC covers type and data. IHDR with its 13 data bytes
// takes 4 + 4 + 13 + 4 = 25 bytes.
void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    appendBigEndian32(out, static_cast<uint32_t>(crc));
}

std::string placeholderPng(uint32_t width, uint32_t height) {
    constexpr char kBitDepth = 8;
    constexpr char kColourTypeRgba = 6;
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header += kBitDepth;
    header += kColourTypeRgba;
    header += std::string(3, '\0');  // compression, filter, interlace
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IEND", "");
    return out;
}
}  // namespace

void ScreenCapture::captureScreen(Completion done, const std::string& filename) {
    ensureResetHook();
    // An empty name gives the bare folder path, which the completion receives together with false.
    std::string full = !filename.empty() && filename[0] == '/' ? filename : FileUtils::getWritablePath() + filename;
    bool ok = false;
    if (filename.empty()) {
        log("ScreenCapture: no file name given");
    } else if (!g_forceFailure) {
        Size frame = Director::instance().getFrameSize();
        ok = FileUtils::writeStringToFile(
            placeholderPng(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height)), full);
        if (!ok) log("ScreenCapture: could not write %s", full.c_str());
    }
    if (!done) return;
    // The result and path are captured by value, since the call runs after this function has
    // returned.
    Director::instance().post([done = std::move(done), ok, full] { done(ok, full); });
}

void ScreenCapture::setForcedFailure(bool fail) {
    ensureResetHook();
    g_forceFailure = fail;
}

bool ScreenCapture::isForcedFailure() { return g_forceFailure; }

}  // namespace eng
