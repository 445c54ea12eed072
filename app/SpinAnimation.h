// The skeleton-data cache: the parsed data of every skeleton animation under a short name, so
// that any screen builds a skeleton node from it without reading files.
//
// destroy() disposes of the data and deletes the instance; a later getInstance() builds an empty
// cache, so a second native entry (which destroys the old delegate and with it the cache) leaves
// the game able to register again. Nodes made from the data keep their own reference and outlive
// the cache. A director reset destroys the cache too.
#pragma once

#include <map>
#include <string>

#include "engine/skeleton.h"

class SpinAnimation {
public:
    static SpinAnimation* getInstance();
    // Disposes of every stored data and deletes the instance; nothing when there is none.
    static void destroy();

    // Reads the atlas, then the description against it (scale 1), and stores the data under
    // `name`. A name already present keeps its data and the files are not read. A file that
    // cannot be read stores nothing (the engine logs why). False when nothing was stored.
    bool addSkeletonData(const std::string& name, const std::string& atlasFile, const std::string& jsonFile);
    // Null for a name never registered.
    eng::SkeletonData* getSkeletonData(const std::string& name) const;
    std::size_t size() const { return data_.size(); }

private:
    SpinAnimation() = default;
    ~SpinAnimation();

    std::map<std::string, eng::SkeletonData*> data_;  // one reference each
};
