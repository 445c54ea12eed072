/*
 * Reads movement descriptions from JSON, keeps them in a registry by name, and runs a node that
 * counts time through one movement at once. A description has to be registered before an Armature
 * is created from it, since init looks it up and fails otherwise. Playing picks a movement and
 * zeroes the clock; update advances the clock, and the current frame and completion are both
 * worked out from it on demand.
 */
#include "engine/armature.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

std::optional<ArmatureDescription> readArmatureDescription(const std::string& path) {
    std::optional<std::string> text = FileUtils::getStringFromFile(path);
    if (!text) {
        log("Armature: cannot read %s", path.c_str());
        return std::nullopt;
    }
    if (text->size() > kMaxArmatureDescriptionBytes) {
        log("Armature: %s is too large (%zu bytes)", path.c_str(), text->size());
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
    // below.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    ArmatureDescription d;
    d.source = path;
    try {
        // Thrown so that this case shares the catch below with the library's own errors for
        // missing keys and wrong types; each ends in one log line and nullopt.
        if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("not a JSON object");
        d.name = doc.at("name").get<std::string>();
        // Numbers are read as doubles and range-checked before they are narrowed.
        const double frameRate = doc.value("frameRate", static_cast<double>(kArmatureDefaultFrameRate));
        if (!(frameRate > 0.0 && frameRate <= kMaxArmatureFrameRate)) {
            throw std::runtime_error("frameRate must be above 0 and at most " + std::to_string(int(kMaxArmatureFrameRate)));
        }
        d.frameRate = static_cast<float>(frameRate);
        for (const auto& m : doc.at("movements").get_ref<const nlohmann::json::array_t&>()) {
            ArmatureMovement mv;
            mv.name = m.at("name").get<std::string>();
            const double duration = m.value("duration", 0.0);
            mv.loop = m.value("loop", false);
            if (!(duration >= 0.0 && duration <= kMaxArmatureDurationFrames)) {
                throw std::runtime_error("duration outside 0.." + std::to_string(int(kMaxArmatureDurationFrames)) +
                                         " frames in " + mv.name);
            }
            // A fractional duration is cut to whole frames: 40.9 becomes 40. The range check above
            // makes the conversion fit an int.
            mv.durationFrames = static_cast<int>(duration);
            d.movements.push_back(std::move(mv));
        }
    } catch (const std::exception& e) {
        log("Armature: cannot read %s: %s", path.c_str(), e.what());
        return std::nullopt;
    }
    return d;
}

ArmatureRegistry& ArmatureRegistry::instance() {
    static ArmatureRegistry* registry = [] {
        auto* r = new ArmatureRegistry();
        // Runs once, on the first use of the registry. The hook empties the registry but keeps the
        // object, so references to it stay valid across a reset.
        Director::instance().addResetHook([r] { r->clear(); });
        return r;
    }();
    return *registry;
}

void ArmatureRegistry::addFiles(const std::string& texture, const std::string& frameList,
                                const std::string& description) {
    std::optional<ArmatureDescription> d = readArmatureDescription(description);
    // A failed read leaves an entry registered earlier under the same name as it was.
    if (!d) return;
    d->texture = texture;
    d->frameList = frameList;
    // Copied out first, because the move below would otherwise compete with reading the key from
    // the same object.
    std::string name = d->name;
    // A second description with the same name replaces the first.
    entries_[name] = std::move(*d);
}

const ArmatureDescription* ArmatureRegistry::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

Armature* Armature::create(const std::string& name) { return make<Armature>(name); }

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    const ArmatureDescription* d = ArmatureRegistry::instance().find(name);
    if (!d) {
        log("Armature: \"%s\" is not registered", name.c_str());
        return false;
    }
    // The node keeps its own copy, so clearing the registry or replacing the entry does not affect
    // an armature that already exists.
    description_ = *d;
    setName(name);
    scheduleUpdate();
    return true;
}

bool Armature::playByIndex(int index, std::optional<bool> loop) {
    // A refused index returns before any state changes, so the movement in progress carries on.
    if (index < 0 || index >= int(description_.movements.size())) {
        log("Armature: %s has no movement %d", description_.name.c_str(), index);
        return false;
    }
    current_ = index;
    loop_ = loop.value_or(description_.movements[index].loop);
    playing_ = true;
    time_ = 0.0;
    return true;
}

bool Armature::play(const std::string& movement, std::optional<bool> loop) {
    for (std::size_t i = 0; i < description_.movements.size(); ++i) {
        // When two movements share a name, the first in file order is played.
        if (description_.movements[i].name == movement) return playByIndex(int(i), loop);
    }
    log("Armature: %s has no movement \"%s\"", description_.name.c_str(), movement.c_str());
    return false;
}

// Keeps the movement and its time, so the frame can still be read; playing again starts from zero.
void Armature::stop() { playing_ = false; }

std::string Armature::getCurrentMovementName() const {
    return current_ < 0 ? std::string() : description_.movements[current_].name;
}

int Armature::getCurrentFrame() const {
    // A looping movement's time keeps growing; the frame stays an int however long it runs.
    const double frame = std::floor(time_ * description_.frameRate + kTimeEpsilon);
    // Converting a double too large for an int is undefined, so the value is capped first.
    return frame < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(frame)
                                                                         : std::numeric_limits<int>::max();
}

bool Armature::isComplete() const {
    // A movement of 0 frames counts as complete as soon as it is played without looping.
    return current_ >= 0 && !loop_ && getCurrentFrame() >= description_.movements[current_].durationFrames;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // it may have been removed with cleanup and added again
}

void Armature::update(float dt) {
    if (!playing_ || current_ < 0) return;
    time_ += dt;
    if (isComplete()) {
        // Drops the overshoot of the last step: 40 frames at 60 a second reached at 0.70 s would
        // read frame 42, so the time is set back to about 0.667 s and reads 40.
        time_ = description_.movements[current_].durationFrames / double(description_.frameRate);
        playing_ = false;
    }
}

void Armature::describe(std::string& out) const {
    out += " armature=" + description_.name;
    if (current_ >= 0) out += " movement=" + getCurrentMovementName();
}

}  // namespace eng
