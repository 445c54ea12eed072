// Particle systems read from a property list. No particle is simulated: the system keeps its
// settings and its emission clock, which is what decides when an effect is over.
//
// A system is finished once it has run for duration + the longest particle life (life + life
// variance): the last particle emitted at the end has died by then. Duration -1 runs for ever.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

inline constexpr float kParticleDurationInfinite = -1.0f;

class ParticleSystem : public Node {
public:
    // How emitted particles follow the system when it moves: Free leaves them where they were
    // emitted (trails), Relative moves them with the parent, Grouped moves them with the system.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    // Null (with one log line) when the file is missing, is no property list, or has no
    // "duration" (the one key every effect needs). Other keys missing from the file take the
    // defaults below. Each file is read once until the next director reset; a file that fails is
    // not kept, so it is tried (and logged) again on every create.
    static ParticleSystem* create(const std::string& plistPath);
    bool init(const std::string& plistPath);
    // Reads every settings file (".plist") of a folder of the pack, such as "lizi/", as a create
    // of each would, so that no frame of play waits on a first read. Files are taken in name
    // order; returns how many are kept. A missing folder reads nothing.
    static int preloadFolder(const std::string& folder);

    // Starts emitting again from the beginning.
    void resetSystem();
    // Stops emitting; the system finishes once its particles have died.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFinished() const { return finished_; }
    // Seconds since the last (re)start, counted while running in the scene.
    double getElapsed() const { return elapsed_; }

    // Only the path is kept; whether a picture exists is the texture cache's business.
    void setTexturePath(const std::string& path);
    const std::string& getTexturePath() const { return texturePath_; }
    // A picture the caller already holds (from the texture cache): kept, and its path becomes
    // the texture path. A null texture (a picture the cache did not find) is logged and changes
    // nothing.
    void setTexture(Texture* texture);
    // The texture given by setTexture; null when only a path is known.
    Texture* getTexture() const { return texture_.get(); }

    // Removes the system from its parent on the frame it finishes.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    float getLife() const { return life_; }
    float getLifeVar() const { return lifeVar_; }
    int getTotalParticles() const { return totalParticles_; }
    const std::string& getSourceFile() const { return sourceFile_; }

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "ParticleSystem"; }
    void describe(std::string& out) const override;

    // Defaults for keys a file leaves out.
    static constexpr float kDefaultLife = 1.0f;      // seconds
    static constexpr int kDefaultTotalParticles = 50;

private:
    std::string sourceFile_;
    std::string texturePath_;
    RefPtr<Texture> texture_;
    float duration_ = kParticleDurationInfinite;
    float life_ = kDefaultLife;
    float lifeVar_ = 0.0f;
    float emissionRate_ = 0.0f;
    int totalParticles_ = kDefaultTotalParticles;
    PositionType positionType_ = PositionType::Free;
    bool active_ = true;
    bool finished_ = false;
    bool autoRemove_ = false;
    double elapsed_ = 0.0;
    double stoppedAt_ = -1.0;  // elapsed time of stopSystem, -1 while emitting
};

}  // namespace eng
