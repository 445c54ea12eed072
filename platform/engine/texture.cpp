/*
 * Finds out picture sizes and hands out one shared texture per path. A lookup tries the cache,
 * then the PNG file, then sizes registered by code or extra manifests, and last the manifest in
 * the asset root. Asynchronous requests wait in a queue that the director pumps, and they end in
 * the same lookup. The cache owns a reference to each texture it holds until the texture is
 * removed or the director is reset.
 */
#include "engine/texture.h"

#include <charconv>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/png_size.h"

namespace eng {

namespace {
constexpr const char* kRootManifestName = "pictures.txt";
// Manifest sizes are whole pixels; anything above this is a typo, not a picture.
constexpr long kMaxManifestDimension = 1 << 16;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Carriage returns count as space, so manifests with Windows line ends parse alike.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the last whitespace-separated token of `s`.
std::string_view popLastToken(std::string_view& s) {
    // Trailing blanks must go first, or the token found would be empty.
    s = trim(s);
    std::size_t at = s.size();
    while (at > 0 && !isSpace(s[at - 1])) --at;
    std::string_view token = s.substr(at);
    s = s.substr(0, at);
    return token;
}

std::optional<long> parseDimension(std::string_view token) {
    long value = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token has to be a number, so "64px" is refused. The range check then admits 1 to
    // 65536.
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    if (value <= 0 || value > kMaxManifestDimension) return std::nullopt;
    return value;
}
}  // namespace

Texture* Texture::create(const std::string& path, const Size& pixels) { return make<Texture>(path, pixels); }

bool Texture::init(const std::string& path, const Size& pixels) {
    if (path.empty() || pixels.width <= 0 || pixels.height <= 0) return false;
    path_ = path;
    size_ = pixels;
    return true;
}

TextureCache& TextureCache::instance() {
    // Never deleted, so the `this` captured by the director's pump and hook stays valid.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

TextureCache::TextureCache() {
    Director& director = Director::instance();
    director.setAsyncCompletionPump([this] { pumpAsync(); });
    // The director clears its pump before running the hooks, so the hook puts it back.
    director.addResetHook([this] {
        resetState();
        Director::instance().setAsyncCompletionPump([this] { pumpAsync(); });
    });
}

void TextureCache::resetState() {
    removeAllTextures();
    extraPictures_.clear();
    rootManifest_.clear();
    rootManifestFor_.reset();
    // Waiting requests are dropped without their completions being called.
    asyncQueue_.clear();
}

void TextureCache::ensureRootManifest() {
    const std::string& root = FileUtils::getAssetRoot();
    if (rootManifestFor_ && *rootManifestFor_ == root) return;
    // Noted before reading, so a root without a manifest is not searched again on each lookup. A
    // changed root triggers a new read.
    rootManifestFor_ = root;
    rootManifest_.clear();
    // A pack without a manifest is fine: its pictures are all files.
    if (auto text = FileUtils::getStringFromFile(kRootManifestName))
        parseManifest(*text, FileUtils::fullPathForFilename(kRootManifestName), rootManifest_);
}

std::optional<Size> TextureCache::lookUpSize(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (FileUtils::isFileExist(path)) {
        // A file whose size cannot be read does not end the search; a manifest may still supply
        // it.
        if (auto size = pngSizeOfFile(FileUtils::fullPathForFilename(path))) return size;
    }
    if (auto it = extraPictures_.find(path); it != extraPictures_.end()) return it->second;
    ensureRootManifest();
    if (auto it = rootManifest_.find(path); it != rootManifest_.end()) return it->second;
    return std::nullopt;
}

Texture* TextureCache::find(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::optional<Size> size = lookUpSize(path);
    // Misses are not remembered, so a picture registered later can still be found. Hits are:
    // registering a new size does not alter a texture already cached.
    if (!size) return nullptr;
    auto* texture = new Texture();
    texture->init(path, *size);
    // No retain here: the cache keeps the creation reference, which the removal methods release.
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::addImage(const std::string& path) {
    Texture* texture = find(path);
    if (!texture) log("TextureCache: picture not found: %s", path.c_str());
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

// Not a pure test, since a picture that is found also enters the cache.
bool TextureCache::pictureExists(const std::string& path) { return find(path) != nullptr; }

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    Texture* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture*> old;
    // The map is emptied before the first release, so it never holds a texture that has been let
    // go.
    old.swap(textures_);
    for (auto& [path, texture] : old) texture->release();
}

void TextureCache::addImageAsync(const std::string& path, AsyncCompletion done) {
    // The frame stamp delays the work: a request made in frame 10 is served in frame 11 at the
    // earliest.
    asyncQueue_.push_back({path, std::move(done), Director::instance().getFrameCount()});
}

void TextureCache::pumpAsync() {
    uint64_t frame = Director::instance().getFrameCount();
    // Requests are in frame order, so the first one too young ends this frame's work; the ones
    // made by the completions below are stamped with this frame and wait for the next.
    while (!asyncQueue_.empty() && asyncQueue_.front().requestFrame < frame) {
        // Taken off the queue before the completion runs, because that may add requests or clear
        // the queue. A missing picture still completes, with null.
        AsyncRequest request = std::move(asyncQueue_.front());
        asyncQueue_.pop_front();
        Texture* texture = addImage(request.path);
        // The completion may drop the texture from the cache while it still uses it.
        if (texture) texture->retain();
        if (request.done) request.done(texture);
        if (texture) texture->release();
    }
}

bool TextureCache::loadManifest(const std::string& path) {
    std::optional<std::string> text = FileUtils::getStringFromFile(path);
    if (!text) {
        log("TextureCache: cannot read picture manifest %s", path.c_str());
        return false;
    }
    parseManifest(*text, path, extraPictures_);
    return true;
}

void TextureCache::loadManifestText(const std::string& text, const std::string& source) {
    // Entries add to those already there, and a repeated path takes the newer size.
    parseManifest(text, source, extraPictures_);
}

void TextureCache::registerPicture(const std::string& path, const Size& pixels) {
    if (path.empty() || pixels.width <= 0 || pixels.height <= 0) {
        log("TextureCache: picture '%s' not registered: bad size %.0fx%.0f", path.c_str(), pixels.width,
            pixels.height);
        return;
    }
    extraPictures_[path] = pixels;
}

void TextureCache::parseManifest(const std::string& text, const std::string& source,
                                 std::map<std::string, Size>& into) {
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        // The last line may lack a newline; the rest then becomes empty and ends the loop.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        ++lineNumber;
        std::string_view body = trim(line);
        if (body.empty() || body.front() == '#') continue;
        // Read from the right, height first, so the path may contain spaces: "ui/big button.png
        // 120 48" gives height 48, width 120 and the path "ui/big button.png". A bad line is
        // skipped without losing the others.
        std::optional<long> height = parseDimension(popLastToken(body));
        std::optional<long> width = parseDimension(popLastToken(body));
        std::string_view picture = trim(body);
        if (!width || !height || picture.empty()) {
            log("TextureCache: %s line %d skipped: expected \"path width height\"", source.c_str(),
                lineNumber);
            continue;
        }
        into[std::string(picture)] = Size(static_cast<float>(*width), static_cast<float>(*height));
    }
}

}  // namespace eng
