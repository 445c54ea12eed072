/*
 * Checks the reader of TMX level maps: sizes, properties, objects and tile layers in each
 * supported encoding, and what happens to damaged input. Good maps come from fixture files; bad or
 * oversized ones are built as text, written to the writable folder and loaded from there. Two
 * outcomes of failure are kept apart: a file that is no usable map gives null, while a layer that
 * cannot be decoded is left without tiles in a map that still loads. Tests of damaged files clear
 * the log before each case, since one log line per failure is part of what they check.
 */
#include "engine/tmx_map.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>

#include "support/engine_test.h"

namespace {

constexpr float kTile = 78.0f;  // points per cell in the level maps

class TMXMapTest : public test::EngineTest {
protected:
    // The stream is a temporary, so the file is written out and closed at the end of that
    // statement, before a test loads it. Writing to the same name again replaces the old content,
    // which the loops below rely on.
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = (writableDir() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    eng::TMXTiledMap* load(const std::string& fixture) {
        return eng::TMXTiledMap::create(fixturePath("content/" + fixture));
    }
};

// The cell a level object stands for, as the board reads it.
struct Cell {
    int col, row;
};
// Columns are authored one cell to the right, rows are not: x 312 and y 312 give column 312 / 78 -
// 1 = 3 and row 312 / 78 = 4. Both attributes must be present and start with a number, otherwise
// at or stoi throws.
Cell cellOf(const eng::TMXObject& o) {
    return {std::stoi(o.at("x")) / int(kTile) - 1, std::stoi(o.at("y")) / int(kTile)};
}

TEST_F(TMXMapTest, SizesAndNode) {
    eng::Layer* board = runEmptyScene();
    eng::TMXTiledMap* map = load("level_csv.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), eng::Size(4, 5));
    EXPECT_EQ(map->getTileSize(), eng::Size(kTile, kTile));
    EXPECT_EQ(map->getContentSize(), eng::Size(4 * kTile, 5 * kTile));
    ASSERT_EQ(map->getTilesets().size(), 1u);
    // The tileset path is kept just as the map file has it, not resolved against the map's folder.
    EXPECT_EQ(map->getTilesets()[0].source, "../tiles/candy.tsx");

    // With a centred anchor the position is the middle of the map. The map is 312 by 390 points,
    // so its box starts at 100 - 156 = -56 and 200 - 195 = 5.
    map->setAnchorPoint({0.5f, 0.5f});
    map->setPosition(100, 200);
    board->addChild(map);
    EXPECT_EQ(map->getParent(), board);
    EXPECT_EQ(map->getBoundingBox(), eng::Rect(100 - 2 * kTile, 200 - 2.5f * kTile, 4 * kTile, 5 * kTile));
}

TEST_F(TMXMapTest, PropertiesAsTextAndInt) {
    eng::TMXTiledMap* map = load("level_csv.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("move"), "20");
    EXPECT_EQ(map->getPropertyInt("move"), 20);
    EXPECT_EQ(map->getPropertyInt("condition"), 3);
    EXPECT_EQ(map->getProperty("show"), "1,1,1,0,0,0");
    EXPECT_EQ(map->getPropertyInt("show"), 1);  // C decimal prefix
    EXPECT_EQ(map->getProperty("egg"), "");
    // Empty text converts to 0 here, where std::stoi would throw.
    EXPECT_EQ(map->getPropertyInt("egg"), 0);
}

TEST_F(TMXMapTest, ObjectsInDocumentOrderWithOnlyTheirGeometry) {
    eng::TMXTiledMap* map = load("level_csv.tmx");
    ASSERT_NE(map, nullptr);
    const eng::TMXObjectGroup* group = map->getObjectGroup("obj");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->objects.size(), 4u);
    std::vector<std::string> names;
    for (const auto& o : group->objects) names.push_back(o.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"1", "cage_14", "2", "ice_1"}));
    for (const auto& o : group->objects) {
        // The five are name, x, y, width and height, so the count proves that nothing else was
        // taken over from the file.
        EXPECT_EQ(o.size(), 5u) << "ids, types, gids and properties are dropped";
        EXPECT_EQ(o.at("width"), "78");
        EXPECT_EQ(o.at("height"), "78");
    }
}

TEST_F(TMXMapTest, YIsMeasuredUpFromTheBottom) {
    eng::TMXTiledMap* map = load("level_csv.tmx");
    ASSERT_NE(map, nullptr);
    // The file measures y down from the top to the object's upper edge, the engine up from the
    // bottom to its lower edge. The map is 5 * 78 = 390 high, so 312 in the file becomes 390 - 312
    // - 78 = 0, and 0 becomes 312.
    const auto& objects = map->getObjectGroup("obj")->objects;
    // Authored at x = 78(c+1), y = 78(H-1-r) with H = 5.
    EXPECT_EQ(objects[0].at("y"), "0");  // y 312 in the file
    Cell bottomLeft = cellOf(objects[0]);
    EXPECT_EQ(bottomLeft.col, 0);
    EXPECT_EQ(bottomLeft.row, 0);
    EXPECT_EQ(objects[1].at("y"), "312");  // y 0 in the file
    Cell topRight = cellOf(objects[1]);
    EXPECT_EQ(topRight.col, 3);
    EXPECT_EQ(topRight.row, 4);
}

TEST_F(TMXMapTest, EveryEditorLayerEncodingDecodesTheSameTiles) {
    // Twenty ids for the 4 by 5 cells. The first is 0, an empty cell, which must keep its place in
    // the list and not be skipped.
    const std::vector<uint32_t> expected = {0, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 3};
    for (const char* file : {"level_csv.tmx", "layer_xml.tmx", "layer_base64.tmx", "layer_zlib.tmx",
                             "layer_gzip.tmx"}) {
        SCOPED_TRACE(file);
        eng::TMXTiledMap* map = load(file);
        ASSERT_NE(map, nullptr);
        const eng::TMXTileLayer* layer = map->getLayer("bg");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->width, 4);
        EXPECT_EQ(layer->height, 5);
        EXPECT_EQ(layer->gids, expected);
    }
}

TEST_F(TMXMapTest, MapWithoutLayersOrTilesetsIsAccepted) {
    eng::TMXTiledMap* map = load("empty.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getLayers().empty());
    EXPECT_TRUE(map->getTilesets().empty());
    // The size comes from the map's own attributes, 9 cells of 78 points each way, as there is no
    // layer to take it from.
    EXPECT_EQ(map->getContentSize(), eng::Size(9 * kTile, 9 * kTile));
}

TEST_F(TMXMapTest, MissingObjectGroupIsLoggedAndNull) {
    eng::TMXTiledMap* map = load("empty.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getObjectGroup("obj"), nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("no object group \"obj\""));
}

TEST_F(TMXMapTest, MissingOrBrokenFilesGiveNull) {
    // A valid opening with a size, so the truncated case below can fail only because the text
    // breaks off.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
        "width=\"4\" height=\"5\" tilewidth=\"78\" tileheight=\"78\">\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // In order: text that stops inside an attribute, a different root element, a map without width
    // and height, and no text at all.
    const std::vector<Case> cases = {
        {"truncated.tmx", head + " <properties>\n  <property name=\"move\" val"},
        {"not_a_map.tmx", "<?xml version=\"1.0\"?>\n<plist/>\n"},
        {"no_size.tmx", "<map version=\"1.10\" tilewidth=\"78\" tileheight=\"78\"/>"},
        {"empty_file.tmx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::clear();
        EXPECT_EQ(eng::TMXTiledMap::create(writeFile(c.name, c.text)), nullptr);
        EXPECT_EQ(eng::Log::lines().size(), 1u);
    }
    eng::Log::clear();
    EXPECT_EQ(eng::TMXTiledMap::create("map/map0.tmx"), nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("cannot read map/map0.tmx"));
}

TEST_F(TMXMapTest, UndecodableLayerIsLoggedAndLeftEmpty) {
    // The layer has two cells at 4 bytes an id, so a binary body must decode to exactly 8 bytes.
    const std::string head =
        "<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"78\" "
        "tileheight=\"78\">\n <layer id=\"1\" name=\"bg\" width=\"2\" height=\"1\">\n  ";
    // The object group stands after the layer, so finding it shows that reading goes on past the
    // layer that failed.
    const std::string tail = "\n </layer>\n <objectgroup id=\"2\" name=\"obj\"/>\n</map>\n";
    // The last two bodies name a compression the reader does not take and give a csv entry that is
    // no number.
    const std::vector<std::string> bodies = {
        "<data encoding=\"base64\">AQAAAAIAAA!=</data>",                   // bad digit
        "<data encoding=\"base64\">AQAAAA==</data>",                        // one tile short
        "<data encoding=\"base64\" compression=\"zlib\">AQAAAAIAAAA=</data>",  // not a zlib stream
        "<data encoding=\"base64\" compression=\"zstd\">AQAAAAIAAAA=</data>",
        "<data encoding=\"csv\">1,x</data>",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        eng::Log::clear();
        eng::TMXTiledMap* map = eng::TMXTiledMap::create(writeFile("layer.tmx", head + body + tail));
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->getLayer("bg")->gids.empty());
        EXPECT_NE(map->getObjectGroup("obj"), nullptr);
        EXPECT_EQ(eng::Log::lines().size(), 1u);
    }
}

// Packs three bytes into 24 bits and writes them as four digits of 6 bits, with "=" for digits
// that have no byte behind them. The single byte "h" is 104: its top six bits give 26, "a", the
// rest give 0, "A", and the result is "aA==".
std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
        // widen to a negative number and set all the higher bits.
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 2]));
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// A zlib layer of empty cells, as the editor writes it: it compresses about a thousand to one.
std::string zlibLayer(int width, int height) {
    // Width is widened first, so the product is worked out in size_t and not in int. For 2048 by
    // 2048 cells it is 16,777,216 bytes.
    const std::string raw(std::size_t(width) * height * 4, '\0');
    // The size has two uses: it goes in as the room available, which compressBound makes large
    // enough for the worst case, and comes back as the length really written.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
              Z_BEST_COMPRESSION);
    // Cuts off the unused room, which would otherwise be encoded as part of the data.
    packed.resize(size);
    return "<layer name=\"bg\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"><data encoding=\"base64\" compression=\"zlib\">" + base64(packed) + "</data></layer>";
}

std::string mapOf(int width, int height, const std::string& layers) {
    return "<map version=\"1.10\" orientation=\"orthogonal\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" tilewidth=\"78\" tileheight=\"78\">" + layers + "</map>";
}

TEST_F(TMXMapTest, AMapThatWouldDecodePastItsBoundIsRefusedWithOneLine) {
    const std::string full = zlibLayer(2048, 2048);  // 16 MiB of tile ids, the whole bound
    std::string manyLayers;
    // The loop runs up to and including the limit, which makes 65 layers where 64 are allowed.
    for (int i = 0; i <= eng::kMaxTMXLayers; ++i) manyLayers += "<layer name=\"l\"><data encoding=\"csv\">0</data></layer>";
    // The last case differs from the other failures: only the layer is at fault, so the map loads
    // and the line in the log names the layer.
    const struct {
        const char* name;
        std::string text;
        const char* log;  // part of the one line logged, or null
        bool loads;
    } cases[] = {
        {"one layer at the bound", mapOf(2048, 2048, full), nullptr, true},
        {"three such layers", mapOf(2048, 2048, full + full + full), "its 3 layers would decode to", false},
        {"one layer too many", mapOf(1, 1, manyLayers), "a map decodes at most 64 layers", false},
        {"a layer larger than its map", mapOf(1, 1, zlibLayer(2, 1)), "layer \"bg\": bad layer size", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::clear();
        eng::TMXTiledMap* map = eng::TMXTiledMap::create(writeFile("bomb.tmx", c.text));
        EXPECT_EQ(map != nullptr, c.loads);
        // No log text in the case means the log must stay empty, so the layer at the bound has to
        // load without a warning.
        EXPECT_EQ(eng::Log::lines().size(), c.log ? 1u : 0u);
        if (c.log) {
            EXPECT_TRUE(eng::Log::containsSubstring(c.log));
        }
        // The refused maps are null and are skipped here. For those that load, the first layer has
        // either one id per cell, 4,194,304 at the bound, or none if it was rejected.
        if (map && !map->getLayers().empty()) {
            const eng::TMXTileLayer& layer = map->getLayers()[0];
            EXPECT_EQ(layer.gids.size(), c.log ? 0u : std::size_t(layer.width) * layer.height);
        }
    }
}

TEST(Base64, DecodesWrappedTextAndRejectsGarbage) {
    std::string out;
    // The line break and the indent in the middle are ignored, as in a map file where the data is
    // wrapped.
    EXPECT_TRUE(eng::decodeBase64("aGVs\n  bG8=", out));
    EXPECT_EQ(out, "hello");
    // Seven digits without padding do not make full groups of four.
    EXPECT_FALSE(eng::decodeBase64("aGVsbG8", out));
    // The length is right this time, but the "=" stands before further digits, and padding may
    // only come at the end.
    EXPECT_FALSE(eng::decodeBase64("aG=sbG8=", out));
}

}  // namespace
