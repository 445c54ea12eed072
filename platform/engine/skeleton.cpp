/*
 * Turns atlas text and skeleton JSON into shared data, then keeps the playback clock of the nodes
 * that use it. The atlas has to be parsed first, because attachments are matched to its regions
 * while the JSON is read. Each node holds a reference to the data, and its tracks point straight
 * into the data's animation list. Setting or adding an animation fills a track, and the per-frame
 * update then ages blends and hands over to queued entries. Queries only look at that state and
 * create no tracks.
 */
#include "engine/skeleton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/action.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {

// Strips the carriage return too, so atlas text with Windows line ends gives the same names. A
// line of blanks only becomes empty; without the early return, substr would throw on npos.
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Attachment kinds that show no atlas picture.
bool isPictureless(const std::string& type) {
    // Any type not listed here, even an unknown one, counts as having a picture and therefore
    // needs an atlas region.
    return type == "boundingbox" || type == "path" || type == "point" || type == "clipping";
}

// The latest "time" of any key inside an animation; keys without one sit at 0.
float latestKeyTime(const nlohmann::json& node, int depth = 0) {
    // Walks objects and arrays depth first and takes the maximum. For example, a "rotate" list
    // with keys {}, {"time": 0.5} and {"time": 1.25} gives 1.25, whichever order the keys stand
    // in.
    constexpr int kMaxDepth = 32;  // timelines nest four or five levels; deeper is junk
    if (depth > kMaxDepth) return 0.0f;
    float latest = 0.0f;
    if (node.is_object()) {
        auto t = node.find("time");
        if (t != node.end() && t->is_number()) latest = t->get<float>();
        for (const auto& [key, value] : node.items()) {
            if (value.is_structured()) latest = std::max(latest, latestKeyTime(value, depth + 1));
        }
    } else if (node.is_array()) {
        for (const auto& value : node) latest = std::max(latest, latestKeyTime(value, depth + 1));
    }
    // A time too large for a float must not become a duration, because the queueing arithmetic
    // divides by durations and adds to them.
    return std::isfinite(latest) ? latest : 0.0f;
}

// For optional fields: a missing key and a value that is not a string both give the fallback,
// whereas at() in the reader throws and fails the whole load.
std::string textOf(const nlohmann::json& obj, const char* key, const std::string& fallback = "") {
    auto it = obj.find(key);
    return (it != obj.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

}  // namespace

// ----- atlas -----

std::unique_ptr<SkeletonAtlas> SkeletonAtlas::load(const std::string& path) {
    std::optional<std::string> text = FileUtils::getStringFromFile(path);
    if (!text) {
        log("SkeletonAtlas: cannot read %s", path.c_str());
        return nullptr;
    }
    // The path is passed on only to name the source in log lines.
    return parse(*text, path);
}

std::unique_ptr<SkeletonAtlas> SkeletonAtlas::parse(const std::string& text, const std::string& origin) {
    if (text.size() > kMaxSkeletonAtlasBytes) {
        log("SkeletonAtlas: %s is too large (%zu bytes)", origin.c_str(), text.size());
        return nullptr;
    }
    auto atlas = std::unique_ptr<SkeletonAtlas>(new SkeletonAtlas());
    std::istringstream in(text);
    std::string line;
    // Starts true, so the first name is taken as a page and pages_.back() below is never called on
    // an empty list.
    bool expectPage = true;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty()) {
            // The next name opens a new page. With the lines "a.png", "head", an empty line,
            // "b.png" and "arm", head belongs to a.png and arm to b.png. Several blank lines in a
            // row act like one.
            expectPage = true;
            continue;
        }
        if (t.find(':') != std::string::npos) continue;  // a property of the page or region
        if (expectPage) {
            atlas->pages_.push_back(t);
            expectPage = false;
        } else {
            atlas->regions_.push_back({t, atlas->pages_.back()});
        }
    }
    if (atlas->pages_.empty()) {
        log("SkeletonAtlas: %s names no page", origin.c_str());
        return nullptr;
    }
    return atlas;
}

// With duplicate names the first region wins. The pointer leads into the atlas, so it must not
// outlive it.
const SkeletonAtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    for (const SkeletonAtlasRegion& r : regions_) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

// ----- data -----

// All JSON handling sits here, so the reader can be swapped without touching the rest.
struct SkeletonJsonReader {
    // Fills `out` section by section; an absent section just stays empty, while one of the wrong
    // JSON type throws and ends the read. On failure `out` may be half filled, so the caller has
    // to discard it.
    static bool read(const std::string& text, const SkeletonAtlas& atlas, float scale, SkeletonData& out,
                     std::string& error) {
        // The last argument turns parse exceptions off; bad syntax comes back as a discarded
        // value, which is tested next.
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            error = "not a JSON object";
            return false;
        }
        try {
            if (auto s = doc.find("skeleton"); s != doc.end() && s->is_object()) {
                out.size_ = Size(s->value("width", 0.0f) * scale, s->value("height", 0.0f) * scale);
            }
            if (auto bones = doc.find("bones"); bones != doc.end()) {
                // get_ref throws when "bones" is not an array, which the catch below turns into a
                // failed load. The same check guards the other sections.
                for (const auto& b : bones->get_ref<const nlohmann::json::array_t&>()) {
                    out.bones_.push_back(b.at("name").get<std::string>());
                }
            }
            if (auto slots = doc.find("slots"); slots != doc.end()) {
                for (const auto& s : slots->get_ref<const nlohmann::json::array_t&>()) {
                    out.slots_.push_back({s.at("name").get<std::string>(), textOf(s, "bone"), textOf(s, "attachment")});
                }
            }
            // Counted rather than logged one by one, so a mismatched atlas gives a single log
            // line.
            int missingRegions = 0;
            auto readSkin = [&](const std::string& skinName, const nlohmann::json& slots) {
                // Indexing creates the skin even when it has no attachments, so setSkin still
                // accepts its name. A skin name that appears twice is merged into one entry.
                SkeletonSkin& skin = out.skins_[skinName];
                for (const auto& [slotName, attachments] : slots.get_ref<const nlohmann::json::object_t&>()) {
                    auto& slot = skin[slotName];
                    for (const auto& [key, att] : attachments.get_ref<const nlohmann::json::object_t&>()) {
                        SkeletonAttachment a;
                        a.name = key;
                        // An attachment without a type is an ordinary region and so needs a
                        // picture.
                        std::string type = textOf(att, "type", "region");
                        if (!isPictureless(type)) {
                            // "path" wins over "name", and "name" over the key. For key "head"
                            // with "name" set to "heads/a" and no "path", the region looked up is
                            // "heads/a".
                            std::string region = textOf(att, "path", textOf(att, "name", key));
                            const SkeletonAtlasRegion* r = atlas.findRegion(region);
                            if (!r) {
                                ++missingRegions;
                                continue;
                            }
                            // Names are copied, not pointed to, which lets the atlas be destroyed
                            // after the read.
                            a.region = r->name;
                            a.page = r->page;
                        }
                        slot[key] = std::move(a);
                    }
                }
            };
            if (auto skins = doc.find("skins"); skins != doc.end()) {
                // Two layouts are accepted: an array of objects with "name" and "attachments", or
                // one object keyed by skin name.
                if (skins->is_array()) {
                    for (const auto& s : *skins) {
                        auto atts = s.find("attachments");
                        // A skin without "attachments" is read as an empty object. That temporary
                        // lives until the call returns, which is long enough since readSkin copies
                        // what it keeps.
                        readSkin(s.at("name").get<std::string>(),
                                 atts != s.end() ? *atts : nlohmann::json::object());
                    }
                } else {
                    for (const auto& [name, slots] : skins->get_ref<const nlohmann::json::object_t&>()) {
                        readSkin(name, slots);
                    }
                }
            }
            if (missingRegions > 0) {
                log("SkeletonData: %s: %d attachments have no atlas region and were dropped",
                    out.source_.c_str(), missingRegions);
            }
            if (auto events = doc.find("events"); events != doc.end()) {
                for (const auto& [name, value] : events->get_ref<const nlohmann::json::object_t&>()) {
                    out.events_.push_back(name);
                }
            }
            if (auto anims = doc.find("animations"); anims != doc.end()) {
                for (const auto& [name, value] : anims->get_ref<const nlohmann::json::object_t&>()) {
                    out.animations_.push_back({name, latestKeyTime(value)});
                }
            }
        } catch (const nlohmann::json::exception& e) {
            // Handles the errors of all sections at once, including a missing required "name".
            error = e.what();
            return false;
        }
        return true;
    }
};

SkeletonData* SkeletonData::create(const SkeletonAtlas& atlas, const std::string& jsonPath, float scale) {
    // The size is tested on disk first, so an oversized file is never read into memory. If the
    // size cannot be had, the error code overload does not throw, and createFromText still applies
    // the limit to the text.
    if (FileUtils::isFileExist(jsonPath)) {
        std::error_code ec;
        auto bytes = std::filesystem::file_size(FileUtils::fullPathForFilename(jsonPath), ec);
        if (!ec && bytes > kMaxSkeletonJsonBytes) {
            log("SkeletonData: %s is too large (%ju bytes)", jsonPath.c_str(), static_cast<uintmax_t>(bytes));
            return nullptr;
        }
    }
    std::optional<std::string> text = FileUtils::getStringFromFile(jsonPath);
    if (!text) {
        log("SkeletonData: cannot read %s", jsonPath.c_str());
        return nullptr;
    }
    return createFromText(atlas, *text, jsonPath, scale);
}

SkeletonData* SkeletonData::createFromText(const SkeletonAtlas& atlas, const std::string& json,
                                           const std::string& origin, float scale) {
    if (json.size() > kMaxSkeletonJsonBytes) {
        log("SkeletonData: %s is too large (%zu bytes)", origin.c_str(), json.size());
        return nullptr;
    }
    SkeletonData* data = make<SkeletonData>();
    data->source_ = origin;
    std::string error;
    if (!SkeletonJsonReader::read(json, atlas, scale, *data, error)) {
        log("SkeletonData: cannot read %s: %s", origin.c_str(), error.c_str());
        return nullptr;  // the pool frees it
    }
    return data;
}

// Tracks store the returned pointer, so the animation list must not change once the data has been
// read.
const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const SkeletonAnimationData& a : animations_) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

const SkeletonSlotData* SkeletonData::findSlot(const std::string& name) const {
    for (const SkeletonSlotData& s : slots_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const SkeletonSkin* SkeletonData::findSkin(const std::string& name) const {
    auto it = skins_.find(name);
    return it == skins_.end() ? nullptr : &it->second;
}

// Looks in the given skin only; falling back to the default skin is left to the caller.
const SkeletonAttachment* SkeletonData::findAttachment(const std::string& skin, const std::string& slot,
                                                       const std::string& name) const {
    const SkeletonSkin* s = findSkin(skin);
    if (!s) return nullptr;
    auto sl = s->find(slot);
    if (sl == s->end()) return nullptr;
    auto a = sl->second.find(name);
    return a == sl->second.end() ? nullptr : &a->second;
}

// ----- node -----

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    if (!data) {
        log("SkeletonAnimation: no skeleton data");
        return nullptr;
    }
    return make<SkeletonAnimation>(data);
}

bool SkeletonAnimation::init(SkeletonData* data) {
    if (!Node::init() || !data) return false;
    data_ = data;
    // Besides the data itself, this reference keeps alive the animation entries that the tracks
    // point to.
    data_->retain();
    setContentSize(data_->getSize());
    for (const SkeletonSlotData& s : data_->getSlots()) {
        // Only filled slots get an entry, so a slot missing from the map means it shows nothing.
        if (!s.attachment.empty()) attachments_[s.name] = s.attachment;
    }
    scheduleUpdate();
    return true;
}

SkeletonAnimation::~SkeletonAnimation() {
    // data_ is null when init failed before the retain, and then there is nothing to give back.
    if (data_) data_->release();
}

const SkeletonAnimationData* SkeletonAnimation::lookupAnimation(const std::string& name) const {
    const SkeletonAnimationData* a = data_->findAnimation(name);
    if (!a) log("SkeletonAnimation: no animation \"%s\" in %s", name.c_str(), data_->getSource().c_str());
    return a;
}

// Makes `entry` current at `time` and begins a blend if a mix is set for the pair. Only one
// predecessor is remembered: if C starts while A still blends into B, the blend becomes B into C
// and A is forgotten.
void SkeletonAnimation::startEntry(Track& track, Entry entry, double time) {
    if (track.current.animation) {
        const std::string& from = track.current.animation->name;
        float mix = getMix(from, entry.animation->name);
        if (mix > 0.0f) {
            track.mixingFrom = from;
            track.mixDuration = mix;
            track.mixTime = 0.0f;
        } else {
            // Without a mix the change is a hard cut, which also ends any blend still running from
            // an earlier change.
            track.mixingFrom.clear();
        }
    }
    entry.time = time;
    track.current = entry;
}

bool SkeletonAnimation::setAnimation(int index, const std::string& name, bool loop) {
    const SkeletonAnimationData* anim = lookupAnimation(name);
    if (!anim) return false;
    // Indexing may create the track, so it comes after the name check; an unknown name leaves no
    // empty track behind.
    Track& t = tracks_[index];
    t.queue.clear();
    startEntry(t, Entry{anim, loop, 0.0, 0.0}, 0.0);
    return true;
}

bool SkeletonAnimation::addAnimation(int index, const std::string& name, bool loop, float delay) {
    const SkeletonAnimationData* anim = lookupAnimation(name);
    if (!anim) return false;
    Track& t = tracks_[index];
    if (!t.current.animation) {
        startEntry(t, Entry{anim, loop, 0.0, 0.0}, 0.0);
        return true;
    }
    // Refers into the queue, so it may be used only before the push_back below, which can move the
    // entries.
    const Entry& last = t.queue.empty() ? t.current : t.queue.back();
    double start = delay;
    if (delay <= 0.0f) {
        double end = last.animation->duration;
        // A loop that is already running hands over at the end of its current cycle.
        if (last.loop && t.queue.empty() && end > 0.0f && last.time > end) {
            // Rounds up to whole cycles: a 2 second loop at time 5 gives ceil(2.5) = 3 cycles, so
            // it ends at 6. With a mix of 0.5 and delay 0 the next animation then starts at 5.5. A
            // loop that is still queued counts as one cycle.
            end *= std::ceil(last.time / end);
        }
        // Clamped because a long mix or a negative delay could put the start before the
        // predecessor's own beginning.
        start = std::max(0.0, end - getMix(last.animation->name, name) + delay);
    }
    t.queue.push_back(Entry{anim, loop, start, 0.0f});
    return true;
}

bool SkeletonAnimation::setMix(const std::string& from, const std::string& to, float seconds) {
    if (!lookupAnimation(from) || !lookupAnimation(to)) return false;
    // The pair is directed: a mix from A to B says nothing about B to A. Negative times are stored
    // as 0, which means no blend.
    mixes_[{from, to}] = std::max(0.0f, seconds);
    return true;
}

float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? 0.0f : it->second;
}

// The next animation on this index finds no predecessor and so starts without a blend.
void SkeletonAnimation::clearTrack(int index) { tracks_.erase(index); }

void SkeletonAnimation::clearTracks() { tracks_.clear(); }

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (!data_->findSkin(name)) {
        log("SkeletonAnimation: no skin \"%s\" in %s", name.c_str(), data_->getSource().c_str());
        return false;
    }
    // Attachments chosen earlier stay as they are; they are kept by name and not checked against
    // the new skin.
    skin_ = name;
    return true;
}

const SkeletonSlotData* SkeletonAnimation::findSlot(const std::string& name) const {
    const SkeletonSlotData* s = data_->findSlot(name);
    if (!s) log("SkeletonAnimation: no slot \"%s\" in %s", name.c_str(), data_->getSource().c_str());
    return s;
}

bool SkeletonAnimation::setAttachment(const std::string& slot, const std::string& attachment) {
    if (!findSlot(slot)) return false;
    if (attachment.empty()) {
        attachments_.erase(slot);
        return true;
    }
    if (!data_->findAttachment(skin_, slot, attachment) &&
        !data_->findAttachment(kDefaultSkinName, slot, attachment)) {
        log("SkeletonAnimation: no attachment \"%s\" for slot \"%s\" in skin \"%s\" of %s", attachment.c_str(),
            slot.c_str(), skin_.c_str(), data_->getSource().c_str());
        return false;
    }
    attachments_[slot] = attachment;
    return true;
}

std::string SkeletonAnimation::getAttachment(const std::string& slot) const {
    auto it = attachments_.find(slot);
    return it == attachments_.end() ? std::string() : it->second;
}

// The shared guard of the queries below. It uses find, since indexing would add an empty track for
// any number asked about.
const SkeletonAnimation::Track* SkeletonAnimation::track(int index) const {
    auto it = tracks_.find(index);
    return (it == tracks_.end() || !it->second.current.animation) ? nullptr : &it->second;
}

bool SkeletonAnimation::hasTrack(int index) const { return track(index) != nullptr; }

std::string SkeletonAnimation::getCurrentAnimation(int index) const {
    const Track* t = track(index);
    return t ? t->current.animation->name : std::string();
}

bool SkeletonAnimation::isCurrentLooping(int index) const {
    const Track* t = track(index);
    return t && t->current.loop;
}

float SkeletonAnimation::getTrackTime(int index) const {
    const Track* t = track(index);
    return t ? static_cast<float>(t->current.time) : 0.0f;
}

bool SkeletonAnimation::isCurrentComplete(int index) const {
    const Track* t = track(index);
    // The tolerance absorbs rounding in the summed frame times. A loop is never complete, and an
    // animation with duration 0 is complete as soon as it starts.
    return t && !t->current.loop && t->current.time + kTimeEpsilon >= t->current.animation->duration;
}

std::size_t SkeletonAnimation::getQueuedCount(int index) const {
    const Track* t = track(index);
    return t ? t->queue.size() : 0;
}

std::string SkeletonAnimation::getMixingFrom(int index) const {
    const Track* t = track(index);
    return t ? t->mixingFrom : std::string();
}

// Ages the running blend before any hand-over, so that a blend started in this step receives only
// the left-over time and not the whole step.
void SkeletonAnimation::advance(Track& t, double dt) {
    if (!t.current.animation) return;
    t.current.time += dt;
    if (!t.mixingFrom.empty()) {
        t.mixTime += dt;
        if (t.mixTime + kTimeEpsilon >= t.mixDuration) t.mixingFrom.clear();
    }
    // Each hand-over carries the time left over into the next animation.
    while (!t.queue.empty() && t.current.time + kTimeEpsilon >= t.queue.front().delay) {
        // Copied before the erase, which would invalidate a reference to the front entry.
        Entry next = t.queue.front();
        t.queue.erase(t.queue.begin());
        // If the current time reaches 1.2 and the hand-over was due at 1.0, the next animation
        // starts at 0.2. Its own successor may be due already, so a long frame can pass through
        // several short entries.
        double leftover = std::max(0.0, t.current.time - next.delay);
        startEntry(t, next, leftover);
        // startEntry sets the blend time to 0, but the blend began at the hand-over and has
        // already run for the left-over time.
        if (!t.mixingFrom.empty()) t.mixTime = leftover;
    }
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // it may have been removed with cleanup and added again
}

void SkeletonAnimation::update(float dt) {
    // A time scale of 0 freezes animations, blends and hand-overs alike, as they all use this
    // step.
    double scaled = double(dt) * timeScale_;
    for (auto& [index, t] : tracks_) advance(t, scaled);
}

void SkeletonAnimation::describe(std::string& out) const {
    out += " skeleton=" + data_->getSource();
    // Only track 0 is described; animations on other tracks do not appear.
    if (const Track* t = track(0)) out += " animation=" + t->current.animation->name;
}

}  // namespace eng
