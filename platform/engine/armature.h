// Frame animations ("armatures"): a registry of descriptions added by file, and a node that plays
// one of the registered armature's movements.
//
// The description is the stand-in's own JSON:
//   {"name": "spark", "frameRate": 60,
//    "movements": [{"name": "burst", "duration": 40, "loop": false}, ...]}
// "frameRate" is optional (kArmatureDefaultFrameRate). Nothing is drawn: the node keeps the
// movement it plays, its frame and whether it has ended.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

inline constexpr float kArmatureDefaultFrameRate = 60.0f;  // frames per second of a movement
inline constexpr std::size_t kMaxArmatureDescriptionBytes = 1u << 20;  // 1 MiB
// Larger values are refused as malformed: editors export 24 to 60 frames a second, and a movement
// of a million frames would play for hours.
inline constexpr double kMaxArmatureFrameRate = 1000.0;          // frames per second
inline constexpr double kMaxArmatureDurationFrames = 1000000.0;  // frames

struct ArmatureMovement {
    std::string name;
    int durationFrames = 0;
    bool loop = false;
};

struct ArmatureDescription {
    std::string name;
    float frameRate = kArmatureDefaultFrameRate;
    std::vector<ArmatureMovement> movements;  // in file order; play by index counts in it
    std::string texture;    // the files it was added with, kept unchecked
    std::string frameList;
    std::string source;
};

// Reads a description; nullopt (with one log line) when it is missing or malformed, a frame rate
// or a duration out of range included.
std::optional<ArmatureDescription> readArmatureDescription(const std::string& path);

class ArmatureRegistry {
public:
    static ArmatureRegistry& instance();
    // Synchronous. The texture and frame list are only recorded; the description is read now and
    // registered under the name inside it. A description that cannot be read is logged and skipped.
    void addFiles(const std::string& texture, const std::string& frameList, const std::string& description);
    // Null when nothing is registered under the name.
    const ArmatureDescription* find(const std::string& name) const;
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    ArmatureRegistry() = default;
    std::map<std::string, ArmatureDescription> entries_;
};

class Armature : public Node {
public:
    // Null (logged) when the name is not registered.
    static Armature* create(const std::string& name);
    bool init(const std::string& name);

    // `loop` nullopt takes the movement's own flag. An index or name the armature lacks is a
    // logged no-op.
    bool playByIndex(int index, std::optional<bool> loop = std::nullopt);
    bool play(const std::string& movement, std::optional<bool> loop = std::nullopt);
    void stop();

    const ArmatureDescription& getDescription() const { return description_; }
    std::size_t getMovementCount() const { return description_.movements.size(); }
    // -1 and "" before anything is played.
    int getCurrentMovementIndex() const { return current_; }
    std::string getCurrentMovementName() const;
    bool isLooping() const { return loop_; }
    bool isPlaying() const { return playing_; }
    // A non-looping movement that has reached its last frame.
    bool isComplete() const;
    // Whole frames played into the current movement (a loop keeps counting).
    int getCurrentFrame() const;

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "Armature"; }
    void describe(std::string& out) const override;

private:
    ArmatureDescription description_;
    int current_ = -1;
    bool loop_ = false;
    bool playing_ = false;
    double time_ = 0.0;  // seconds into the movement
};

}  // namespace eng
