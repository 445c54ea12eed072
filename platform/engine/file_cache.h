// What a reader made of a file, kept by the file's full path until the next Director::reset(), so
// a file used again is neither read nor parsed again. A file the reader fails on is not kept: it
// is tried (and logged, by the reader) again on every use. Main thread only.
//
// Made once per kind of file and never destroyed, like the other engine services:
//     static auto* cache = new FileCache<Settings>();
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/director.h"
#include "engine/file_utils.h"

namespace eng {

template <class T>
class FileCache {
public:
    FileCache() { Director::instance().addResetHook([this] { files_.clear(); }); }
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;

    // The value kept for `path`; else `read(path)`, an std::optional<T>, kept when it holds one.
    // Null when the reader fails. The value stays put until the next reset.
    template <class Read>
    const T* get(const std::string& path, Read&& read) {
        const std::string full = FileUtils::fullPathForFilename(path);
        if (auto it = files_.find(full); it != files_.end()) return &it->second;
        std::optional<T> made = std::forward<Read>(read)(path);
        if (!made) return nullptr;
        return &files_.emplace(full, std::move(*made)).first->second;
    }

    std::size_t size() const { return files_.size(); }

private:
    std::map<std::string, T> files_;
};

}  // namespace eng
