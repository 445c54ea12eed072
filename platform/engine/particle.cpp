#include "engine/particle.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/action.h"
#include "engine/file_cache.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"

namespace eng {

ParticleSystem* ParticleSystem::create(const std::string& plistPath) { return make<ParticleSystem>(plistPath); }

namespace {

// What a settings file says, read once per file.
struct ParticleSettings {
    float duration = kParticleDurationInfinite;
    float life = 0.0f;
    float lifeVar = 0.0f;
    int totalParticles = 0;
    float emissionRate = 0.0f;
    int positionType = 0;
    std::string texturePath;
};

std::optional<ParticleSettings> readSettings(const std::string& plistPath, float defaultLife, int defaultTotal) {
    std::optional<std::string> text = FileUtils::getStringFromFile(plistPath);
    if (!text) {
        log("ParticleSystem: cannot read %s", plistPath.c_str());
        return std::nullopt;
    }
    PlistValue root = parsePlist(*text, plistPath);
    if (root.isNone()) return std::nullopt;  // the reader has said why
    if (!root.isDict() || !root.has("duration")) {
        log("ParticleSystem: no particle settings (duration) in %s", plistPath.c_str());
        return std::nullopt;
    }
    ParticleSettings s;
    s.duration = static_cast<float>(root["duration"].asDouble(kParticleDurationInfinite));
    s.life = std::max(0.0f, static_cast<float>(root["particleLifespan"].asDouble(defaultLife)));
    s.lifeVar = std::max(0.0f, static_cast<float>(root["particleLifespanVariance"].asDouble(0.0)));
    s.totalParticles = static_cast<int>(root["maxParticles"].asInt(defaultTotal));
    // Without an explicit rate the pool refills as fast as particles die.
    const float fallbackRate = s.life > 0.0f ? float(s.totalParticles) / s.life : 0.0f;
    s.emissionRate = static_cast<float>(root["emissionRate"].asDouble(fallbackRate));
    const int64_t type = root["positionType"].asInt(0);
    s.positionType = (type >= 0 && type <= 2) ? static_cast<int>(type) : 0;
    // The picture sits beside the settings file, as the authoring tools write it.
    std::string texture = root["textureFileName"].asString();
    if (!texture.empty() && texture[0] != '/') {
        std::size_t slash = plistPath.rfind('/');
        if (slash != std::string::npos) texture = plistPath.substr(0, slash + 1) + texture;
    }
    s.texturePath = std::move(texture);
    return s;
}

// Settings files read so far: a burst created again (the board makes hundreds in a big
// combination) neither reads nor parses its file.
FileCache<ParticleSettings>& settingsByFile() {
    static auto* files = new FileCache<ParticleSettings>();
    return *files;
}

const ParticleSettings* keptSettings(const std::string& plistPath) {
    return settingsByFile().get(
        plistPath, [](const std::string& file) { return readSettings(file, ParticleSystem::kDefaultLife,
                                                                      ParticleSystem::kDefaultTotalParticles); });
}

}  // namespace

int ParticleSystem::preloadFolder(const std::string& folder) {
    int kept = 0;
    for (const std::string& file : FileUtils::listAssetFolder(folder, ".plist")) kept += keptSettings(file) != nullptr;
    return kept;
}

bool ParticleSystem::init(const std::string& plistPath) {
    if (!Node::init()) return false;
    const ParticleSettings* kept = keptSettings(plistPath);
    if (!kept) return false;
    const ParticleSettings& s = *kept;
    sourceFile_ = plistPath;
    duration_ = s.duration;
    life_ = s.life;
    lifeVar_ = s.lifeVar;
    totalParticles_ = s.totalParticles;
    emissionRate_ = s.emissionRate;
    positionType_ = static_cast<PositionType>(s.positionType);
    texturePath_ = s.texturePath;
    scheduleUpdate();
    return true;
}

void ParticleSystem::setTexturePath(const std::string& path) {
    texturePath_ = path;
    if (texture_ && texture_->getPath() != path) texture_.reset();
}

void ParticleSystem::setTexture(Texture* texture) {
    if (!texture) {
        log("ParticleSystem: null texture ignored; %s keeps %s", sourceFile_.c_str(),
            texturePath_.empty() ? "no picture" : texturePath_.c_str());
        return;
    }
    texture_ = texture;
    texturePath_ = texture->getPath();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    finished_ = false;
    elapsed_ = 0.0;
    stoppedAt_ = -1.0;
    if (!isUpdateScheduled()) scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    if (!active_) return;
    active_ = false;
    stoppedAt_ = elapsed_;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A system taken out with cleanup (a pooled effect) lost its update; it comes back here.
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    if (finished_) {
        unscheduleUpdate();  // added again after it finished: still nothing to move
        return;
    }
    elapsed_ += dt;
    if (active_ && duration_ != kParticleDurationInfinite && elapsed_ + kTimeEpsilon >= duration_) {
        active_ = false;
        stoppedAt_ = duration_;
    }
    if (active_) return;
    if (elapsed_ + kTimeEpsilon < stoppedAt_ + life_ + lifeVar_) return;
    finished_ = true;
    // Nothing moves any more: the frames stop calling until a reset starts the system again.
    unscheduleUpdate();
    if (autoRemove_ && getParent()) {
        // Keep this object alive to the end of the frame: the parent may hold the last reference.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::describe(std::string& out) const {
    out += " plist=" + sourceFile_;
    if (!texturePath_.empty()) out += " texture=" + texturePath_;
}

}  // namespace eng
