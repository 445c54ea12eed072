/*
 * Finds a PNG's pixel size from its first 24 bytes, without decoding the picture. The file reader
 * fetches just that header and passes it to the byte parser, which makes all the format checks.
 */
#include "engine/png_size.h"

#include <cstdint>
#include <fstream>

namespace eng {

namespace {
// The length is given separately because the literal also carries a terminating null that is not
// part of the signature.
constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kSignatureBytes = 8;
// Signature, chunk length (4), chunk type "IHDR" (4), width (4), height (4).
constexpr std::size_t kHeaderBytes = 24;
// The PNG format caps each dimension at 2^31 - 1.
constexpr uint32_t kMaxDimension = 0x7fffffffu;

// Each byte goes through uint8_t first, since a signed char of 0x80 or more would otherwise fill
// the upper bits. Bytes 00 00 01 02 give 258.
uint32_t bigEndian32(const std::string& b, std::size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}
}  // namespace

std::optional<Size> pngSizeFromBytes(const std::string& bytes) {
    // This length check must come first: it keeps the reads at offsets 16 to 23 in range.
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    if (bytes.compare(0, kSignatureBytes, kSignature, kSignatureBytes) != 0) return std::nullopt;
    if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    uint32_t w = bigEndian32(bytes, 16);
    uint32_t h = bigEndian32(bytes, 20);
    if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension) return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::optional<Size> pngSizeOfFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(kHeaderBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(kHeaderBytes));
    // A shorter file is cut to the bytes really read, so the parser's length check rejects it.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return pngSizeFromBytes(head);
}

}  // namespace eng
