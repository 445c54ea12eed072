// Pictures without pixels: a texture is a picture's path and size, and the texture cache decides
// which pictures exist.
//
// A picture exists when the asset pack has the file (its size comes from the PNG header) or a
// picture manifest lists it with a size. The file wins when both know it; a file that is not a
// PNG falls back to the manifest. The pack's manifest is "pictures.txt" at the asset root, read
// on the first lookup (and again after the asset root changes); its format is documented in
// assets/README.md: one "path width height" per line, the path first so that it may hold spaces,
// '#' starting a comment line. Tests may load another manifest or register pictures in code.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/geometry.h"
#include "engine/object.h"

namespace eng {

class Texture : public Object {
public:
    static Texture* create(const std::string& path, const Size& pixels);
    bool init(const std::string& path, const Size& pixels);

    // The path the picture was asked for by, as given (relative to the asset root or absolute).
    const std::string& getPath() const { return path_; }
    // One design point per pixel: nothing is scaled for the screen density.
    const Size& getContentSize() const { return size_; }
    int getPixelsWide() const { return static_cast<int>(size_.width); }
    int getPixelsHigh() const { return static_cast<int>(size_.height); }

    Texture() = default;

private:
    std::string path_;
    Size size_;
};

class TextureCache {
public:
    static TextureCache& instance();

    // Gets or loads the picture at `path`; null, with one log line, when it does not exist.
    Texture* addImage(const std::string& path);
    // Same, without the log line, for callers that report the miss in their own words.
    Texture* find(const std::string& path);
    // Only what is cached already; never loads.
    Texture* getTextureForKey(const std::string& path) const;
    bool pictureExists(const std::string& path);
    // Drops the cache's reference; sprites still showing the texture keep theirs.
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    std::size_t cachedCount() const { return textures_.size(); }

    using AsyncCompletion = std::function<void(Texture*)>;
    // Loads in a later frame (stage 2 of the frame) and calls `done` there, on the main thread,
    // exactly once per request: with the texture, or with null when the picture is missing.
    // Requests complete in the order they were made, never inside this call. A request made
    // while the frame is running (a completion included) completes in the next frame.
    void addImageAsync(const std::string& path, AsyncCompletion done);
    std::size_t pendingAsyncCount() const { return asyncQueue_.size(); }

    // Reads a manifest (absolute, or relative to the asset root) into the extra pictures; false,
    // with a log line, when it cannot be read. Malformed lines are skipped with a log line each.
    bool loadManifest(const std::string& path);
    // Parses manifest text; `source` names it in log lines.
    void loadManifestText(const std::string& text, const std::string& source);
    void registerPicture(const std::string& path, const Size& pixels);

private:
    TextureCache();
    void pumpAsync();
    void resetState();
    std::optional<Size> lookUpSize(const std::string& path);
    void ensureRootManifest();
    static void parseManifest(const std::string& text, const std::string& source,
                              std::map<std::string, Size>& into);

    struct AsyncRequest {
        std::string path;
        AsyncCompletion done;
        uint64_t requestFrame = 0;
    };

    std::unordered_map<std::string, Texture*> textures_;  // each holds one reference
    std::map<std::string, Size> extraPictures_;  // loaded by tests or registered in code
    std::map<std::string, Size> rootManifest_;
    std::optional<std::string> rootManifestFor_;  // the asset root the manifest was read from
    std::deque<AsyncRequest> asyncQueue_;
};

}  // namespace eng
