// The map reader: any file loads or is refused, and a loaded map keeps its promises on the layers
// it decoded.
#include "engine/tmx_map.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Run run;
    const std::string path = fuzz::writeFile("map.tmx", fuzz::text(data, size));
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(path);
    if (!map) return 0;
    fuzz::check(map->getLayers().size() <= static_cast<std::size_t>(eng::kMaxTMXLayers), "the layer bound");
    long long cells = 0;
    for (const eng::TMXTileLayer& layer : map->getLayers()) {
        fuzz::check(layer.gids.empty() ||
                        layer.gids.size() == static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height),
                    "a decoded layer has one id per cell");
        cells += static_cast<long long>(layer.gids.size());
    }
    fuzz::check(cells <= eng::kMaxTMXCells, "the cell bound");
    return 0;
}
