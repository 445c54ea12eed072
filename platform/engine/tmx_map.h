// Orthogonal tiled maps in the editor's own TMX format: map properties, tile sets (names only),
// tile layers in every encoding the editor writes (XML tiles, csv, base64 plain, zlib or gzip),
// and object groups. The map is a node whose content size is its size in tiles times the tile size.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

// One object as a string map: "name", "x", "y", "width", "height". Ids, types, gids and object
// properties are dropped.
using TMXObject = std::map<std::string, std::string>;

struct TMXObjectGroup {
    std::string name;
    std::vector<TMXObject> objects;  // document order
};

struct TMXTileLayer {
    std::string name;
    int width = 0;
    int height = 0;
    // Row-major from the top row, one gid per cell, flip bits kept. Empty when the layer's data
    // could not be decoded (logged; the rest of the map still loads).
    std::vector<uint32_t> gids;
};

struct TMXTileset {
    int firstGid = 1;
    std::string name;    // empty for an external tile set
    std::string source;  // the external ".tsx" file as written; it is not opened
};

// Larger files are refused: a hand-made map is a few kilobytes.
inline constexpr std::size_t kMaxTMXBytes = 8u << 20;  // 8 MiB
// What a map may decode to, checked before any layer is decoded, since a compressed layer of a
// few kilobytes inflates to megabytes. A map over either bound is refused with one log line; a
// layer larger than its map is not decoded (logged, the rest of the map still loads).
inline constexpr int kMaxTMXLayers = 64;                  // tile layers; a level map has one or two
inline constexpr long long kMaxTMXCells = 4LL << 20;      // cells of all layers: 16 MiB of tile ids

class TMXTiledMap : public Node {
public:
    // Null (with one log line) when the file is missing or is no readable TMX map.
    static TMXTiledMap* create(const std::string& path);
    bool init(const std::string& path);

    const Size& getMapSize() const { return mapSize_; }    // in tiles
    const Size& getTileSize() const { return tileSize_; }  // in points

    // Missing properties read "" and 0. Ints are C decimals (strtol), clamped to int.
    std::string getProperty(const std::string& name) const;
    int getPropertyInt(const std::string& name) const;
    const std::map<std::string, std::string>& getProperties() const { return properties_; }

    // Null (logged) when there is no group of that name.
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return groups_; }
    const std::vector<TMXTileLayer>& getLayers() const { return layers_; }
    const TMXTileLayer* getLayer(const std::string& name) const;
    const std::vector<TMXTileset>& getTilesets() const { return tilesets_; }

    const char* kindName() const override { return "TMXTiledMap"; }
    void describe(std::string& out) const override;

private:
    bool parse(const std::string& text, const std::string& path);

    std::string path_;
    Size mapSize_;
    Size tileSize_;
    std::map<std::string, std::string> properties_;
    std::vector<TMXObjectGroup> groups_;
    std::vector<TMXTileLayer> layers_;
    std::vector<TMXTileset> tilesets_;
};

// Standard base64 (RFC 4648) with whitespace skipped, as the editor wraps long layers. False on
// any other character or a bad length.
bool decodeBase64(const std::string& text, std::string& out);

}  // namespace eng
