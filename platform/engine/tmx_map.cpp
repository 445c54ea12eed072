/*
 * Loads a TMX file into plain tile sets, layers, object groups and properties, which the getters
 * then serve. init reads the text, bounds its size and hands it to parse, which walks the XML
 * twice: first to add up what the layers would decode to, then to decode and store them. Layer
 * data goes from text through base64 and zlib, where used, to bytes and then to tile ids. A broken
 * header or an exceeded bound fails the whole load, while a broken layer is logged and kept
 * without ids.
 */
#include "engine/tmx_map.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>
#include <zlib.h>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {

// zlib window bits: 15 is the largest window; adding 16 asks for a gzip wrapper instead.
constexpr int kZlibWindowBits = 15;
constexpr int kGzipWindowBits = 15 + 16;

// Returns the digit's value from 0 to 63, or -1 for any other character. '=' also gives -1, so the
// decoder handles padding before it calls this.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whole numbers print without a fraction, so "x" reads "78" rather than "78.000000".
std::string formatNumber(double v) {
    char buf[64];
    // The finite and magnitude tests come before the cast, which is undefined for values that long
    // long cannot hold. Everything else takes %g with its six significant digits, so 12.5 reads
    // "12.5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    } else {
        std::snprintf(buf, sizeof buf, "%g", v);
    }
    return buf;
}

// Succeeds only if the stream ends after exactly `expected` bytes. The output buffer has just that
// size, so a longer stream runs out of room instead of growing memory, and a shorter one fails the
// total_out test. On failure `out` may hold partial data.
bool inflateExact(const std::string& in, int windowBits, std::size_t expected, std::string& out) {
    z_stream zs;
    // Zeroed allocator fields make zlib use its own allocation functions.
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, windowBits) != Z_OK) return false;
    out.assign(expected, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(expected);
    int rc = inflate(&zs, Z_FINISH);
    bool ok = rc == Z_STREAM_END && zs.total_out == expected;
    inflateEnd(&zs);
    return ok;
}

// A layer's declared size, which defaults to the map's.
struct LayerSize {
    // Wide enough that the product of two int sizes cannot overflow.
    long long width, height;
};

LayerSize layerSize(const pugi::xml_node& layer, int mapWidth, int mapHeight) {
    return {layer.attribute("width").as_int(mapWidth), layer.attribute("height").as_int(mapHeight)};
}

bool fitsMap(const LayerSize& size, int mapWidth, int mapHeight) {
    return size.width >= 0 && size.height >= 0 && size.width <= mapWidth && size.height <= mapHeight;
}

// Reads four bytes per id, lowest byte first whatever the machine's own order: 01 02 00 00 becomes
// 1 + 2 * 256 = 513. The casts to uint32_t come before the shifts, because shifting a byte of 128
// or more by 24 would overflow int.
bool gidsFromBytes(const std::string& bytes, std::vector<uint32_t>& gids) {
    if (bytes.size() % 4 != 0) return false;
    gids.resize(bytes.size() / 4);
    for (std::size_t i = 0; i < gids.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        gids[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return true;
}

// Commas and white space separate alike, so a line break after a trailing comma adds no cell, and
// an empty field vanishes rather than reading as 0. The caller's tile count then catches the
// missing cell.
bool gidsFromCsv(const char* text, std::vector<uint32_t>& gids) {
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ',') ++p;
        if (!*p) break;
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p || v > UINT32_MAX) return false;
        gids.push_back(static_cast<uint32_t>(v));
        p = end;
    }
    return true;
}

// Decodes a <data> element into gids; false (with `why` set) when it cannot be read.
bool decodeLayerData(const pugi::xml_node& data, std::size_t cells, std::vector<uint32_t>& gids,
                     std::string& why) {
    // A missing attribute reads as "", which for the encoding means <tile> children and for the
    // compression means plain bytes.
    std::string encoding = data.attribute("encoding").as_string();
    std::string compression = data.attribute("compression").as_string();
    if (encoding.empty()) {
        for (pugi::xml_node tile = data.child("tile"); tile; tile = tile.next_sibling("tile")) {
            gids.push_back(static_cast<uint32_t>(tile.attribute("gid").as_ullong(0)));
        }
    } else if (encoding == "csv") {
        if (!gidsFromCsv(data.text().get(), gids)) {
            why = "bad csv";
            return false;
        }
    } else if (encoding == "base64") {
        std::string raw;
        if (!decodeBase64(data.text().get(), raw)) {
            why = "bad base64";
            return false;
        }
        std::string bytes;
        if (compression.empty()) {
            bytes = std::move(raw);
        } else if (compression == "zlib" || compression == "gzip") {
            int bits = compression == "zlib" ? kZlibWindowBits : kGzipWindowBits;
            // Four bytes per cell: a layer of 10 by 8 tiles must inflate to exactly 320 bytes.
            if (!inflateExact(raw, bits, cells * 4, bytes)) {
                why = "bad " + compression + " stream";
                return false;
            }
        } else {
            why = "unsupported compression " + compression;
            return false;
        }
        if (!gidsFromBytes(bytes, gids)) {
            why = "truncated tile data";
            return false;
        }
    } else {
        why = "unsupported encoding " + encoding;
        return false;
    }
    // Applies to every encoding. For tiles, csv and plain base64 it is the only check of the
    // length against the layer's size.
    if (gids.size() != cells) {
        why = "wrong tile count";
        return false;
    }
    return true;
}

}  // namespace

// Gathers six bits per digit in `acc` and emits a byte whenever eight are waiting. "TWFu" has the
// digits 19, 22, 5 and 46: the second brings 12 bits, gives 'M' and leaves 4, and the next two
// give 'a' and 'n'. Bits already emitted stay in `acc` until they shift out at the top, hence the
// mask.
bool decodeBase64(const std::string& text, std::string& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    int padding = 0;
    std::size_t digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            // Padding counts towards the groups of four: "TQ==" is two digits and two pads, giving
            // the single byte 'M' with four bits left over and dropped.
            ++digits;
            continue;
        }
        int d = base64Digit(c);
        // Once padding has begun, only more padding or white space may follow.
        if (d < 0 || padding > 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Empty text passes and yields no bytes.
    return padding <= 2 && digits % 4 == 0;
}

TMXTiledMap* TMXTiledMap::create(const std::string& path) { return make<TMXTiledMap>(path); }

bool TMXTiledMap::init(const std::string& path) {
    if (!Node::init()) return false;
    path_ = path;
    std::optional<std::string> text = FileUtils::getStringFromFile(path);
    if (!text) {
        log("TMX: cannot read %s", path.c_str());
        return false;
    }
    if (text->size() > kMaxTMXBytes) {
        log("TMX: %s is too large (%zu bytes)", path.c_str(), text->size());
        return false;
    }
    if (!parse(*text, path)) return false;
    // A map of 10 by 8 tiles of 32 points measures 320 by 256.
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    return true;
}

// Returns false only up to the check of the bounds; from there on a bad layer costs just its own
// ids. Nodes and C strings taken from `doc` die with it, so whatever is kept is copied into the
// members.
bool TMXTiledMap::parse(const std::string& text, const std::string& path) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        log("TMX: cannot parse %s: %s", path.c_str(), parsed.description());
        return false;
    }
    pugi::xml_node map = doc.child("map");
    if (!map) {
        log("TMX: %s has no <map>", path.c_str());
        return false;
    }
    // The default of -1 makes a missing or negative size fail the same test, while 0 is accepted.
    int width = map.attribute("width").as_int(-1);
    int height = map.attribute("height").as_int(-1);
    int tileW = map.attribute("tilewidth").as_int(-1);
    int tileH = map.attribute("tileheight").as_int(-1);
    if (width < 0 || height < 0 || tileW < 0 || tileH < 0) {
        log("TMX: %s lacks a valid size or tile size", path.c_str());
        return false;
    }
    mapSize_ = Size(float(width), float(height));
    tileSize_ = Size(float(tileW), float(tileH));
    const double mapHeightPoints = double(height) * tileH;

    // Both passes see only direct children of <map>. Layers that do not fit the map count towards
    // the number of layers but not the cells, since the second pass does not decode them. One
    // layer of 2048 by 2048 fills the cell bound exactly; a second one gets the map refused.
    int layerCount = 0;
    long long decodedCells = 0;
    for (pugi::xml_node child : map.children("layer")) {
        ++layerCount;
        const LayerSize size = layerSize(child, width, height);
        // The sum stops growing past the bound, so no run of hostile sizes can overflow it.
        if (fitsMap(size, width, height) && decodedCells <= kMaxTMXCells) decodedCells += size.width * size.height;
    }
    if (layerCount > kMaxTMXLayers || decodedCells > kMaxTMXCells) {
        log("TMX: %s is refused: its %d layers would decode to %lld cells or more; a map decodes at most %d layers "
            "and %lld cells",
            path.c_str(), layerCount, decodedCells, kMaxTMXLayers, kMaxTMXCells);
        return false;
    }

    for (pugi::xml_node p : map.child("properties").children("property")) {
        // Multi-line text properties keep their value in the element body.
        const char* value = p.attribute("value") ? p.attribute("value").as_string() : p.text().get();
        // If a name occurs twice, the later value wins.
        properties_[p.attribute("name").as_string()] = value;
    }

    for (pugi::xml_node child : map.children()) {
        const char* kind = child.name();
        if (std::strcmp(kind, "tileset") == 0) {
            TMXTileset ts;
            ts.firstGid = child.attribute("firstgid").as_int(1);
            ts.name = child.attribute("name").as_string();
            ts.source = child.attribute("source").as_string();
            tilesets_.push_back(std::move(ts));
        } else if (std::strcmp(kind, "layer") == 0) {
            TMXTileLayer layer;
            layer.name = child.attribute("name").as_string();
            const LayerSize size = layerSize(child, width, height);
            layer.width = static_cast<int>(size.width);
            layer.height = static_cast<int>(size.height);
            std::string why;
            // Tested before the cell count is computed, as a negative size would turn into a huge
            // one when cast to size_t.
            if (!fitsMap(size, width, height)) {
                why = "bad layer size";
            } else if (pugi::xml_node data = child.child("data")) {
                // Decoding may fail after some ids were appended. Clearing them keeps the rule
                // that a layer has either width * height ids or none.
                if (!decodeLayerData(data, std::size_t(size.width * size.height), layer.gids, why)) layer.gids.clear();
            } else {
                why = "no data";
            }
            if (!why.empty()) log("TMX: %s layer \"%s\": %s", path.c_str(), layer.name.c_str(), why.c_str());
            layers_.push_back(std::move(layer));
        } else if (std::strcmp(kind, "objectgroup") == 0) {
            TMXObjectGroup group;
            group.name = child.attribute("name").as_string();
            for (pugi::xml_node o : child.children("object")) {
                double x = o.attribute("x").as_double(0);
                double y = o.attribute("y").as_double(0);
                double w = o.attribute("width").as_double(0);
                double h = o.attribute("height").as_double(0);
                TMXObject obj;
                obj["name"] = o.attribute("name").as_string();
                obj["x"] = formatNumber(x);
                // The editor measures y down from the top; the node tree measures up from the bottom.
                obj["y"] = formatNumber(mapHeightPoints - y - h);
                obj["width"] = formatNumber(w);
                obj["height"] = formatNumber(h);
                group.objects.push_back(std::move(obj));
            }
            groups_.push_back(std::move(group));
        }
    }
    return true;
}

std::string TMXTiledMap::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

int TMXTiledMap::getPropertyInt(const std::string& name) const {
    auto it = properties_.find(name);
    if (it == properties_.end()) return 0;
    // Parsing stops at the first character that is no part of a number, so "12px" reads 12 and
    // "abc" reads 0.
    long v = std::strtol(it->second.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The first group in document order wins when names repeat. The pointer leads into the map's own
// vector, so it must not outlive the map.
const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const TMXObjectGroup& g : groups_) {
        if (g.name == name) return &g;
    }
    log("TMX: %s has no object group \"%s\"", path_.c_str(), name.c_str());
    return nullptr;
}

// Follows the same first-match and lifetime rules as getObjectGroup, but a miss is not logged.
const TMXTileLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (const TMXTileLayer& l : layers_) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

void TMXTiledMap::describe(std::string& out) const {
    out += " tmx=" + path_;
}

}  // namespace eng
