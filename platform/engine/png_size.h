// Reads a picture's size from its PNG header (the signature and the IHDR chunk); no pixel data
// is decoded, since nothing is drawn.
#pragma once

#include <optional>
#include <string>

#include "engine/geometry.h"

namespace eng {

// The size in pixels from the first bytes of a PNG file, or nothing when they are not a PNG
// header (wrong signature, no IHDR first, or a zero dimension).
std::optional<Size> pngSizeFromBytes(const std::string& bytes);

// The size of the PNG file at `fullPath`, or nothing when it is missing or not a PNG.
std::optional<Size> pngSizeOfFile(const std::string& fullPath);

}  // namespace eng
