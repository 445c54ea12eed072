// Skeleton animations: an atlas (page and region names), skeleton data read from a subset of the
// common skeleton JSON export, and a node that plays the data's animations on independent tracks.
//
// Nothing is posed or drawn. What is kept is what decides behaviour: animation names and
// durations (a duration is the latest key time in the animation's timelines), slots with their
// attachments, skins, and per track the current animation, its loop flag, its time, the queued
// animations and the mix in progress.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {

// Larger files are refused before parsing.
inline constexpr std::size_t kMaxSkeletonAtlasBytes = 1u << 20;  // 1 MiB
inline constexpr std::size_t kMaxSkeletonJsonBytes = 8u << 20;   // 8 MiB

struct SkeletonAtlasRegion {
    std::string name;
    std::string page;
};

// The text atlas format: a page line (the picture) followed by "key: value" lines, then one name
// line per region, each followed by its own "key: value" lines; pages are separated by blank
// lines. Only the page and region names are kept.
class SkeletonAtlas {
public:
    // Null (with one log line) when the file cannot be read or names no page.
    static std::unique_ptr<SkeletonAtlas> load(const std::string& path);
    static std::unique_ptr<SkeletonAtlas> parse(const std::string& text, const std::string& origin);

    const std::vector<std::string>& getPages() const { return pages_; }
    const std::vector<SkeletonAtlasRegion>& getRegions() const { return regions_; }
    const SkeletonAtlasRegion* findRegion(const std::string& name) const;

private:
    std::vector<std::string> pages_;
    std::vector<SkeletonAtlasRegion> regions_;
};

struct SkeletonAttachment {
    std::string name;    // as the skin names it
    std::string region;  // the atlas region it shows; empty for kinds that show no picture
    std::string page;
};

struct SkeletonSlotData {
    std::string name;
    std::string bone;
    std::string attachment;  // the setup attachment, empty for none
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;  // seconds: the latest key time of its timelines
};

// slot name -> attachment name -> attachment
using SkeletonSkin = std::map<std::string, std::map<std::string, SkeletonAttachment>>;

inline constexpr const char* kDefaultSkinName = "default";

// Parsed skeleton data. It copies what it needs from the atlas, so the atlas may be dropped as
// soon as the data is read. Reference counted: a cache keeps one reference and disposes of the
// data by releasing it; every node made from the data holds another.
class SkeletonData : public Object {
public:
    // Autoreleased data, or null (with one log line) when the description cannot be read or is
    // not a skeleton. `scale` multiplies the bounding size.
    static SkeletonData* create(const SkeletonAtlas& atlas, const std::string& jsonPath, float scale = 1.0f);
    static SkeletonData* createFromText(const SkeletonAtlas& atlas, const std::string& json,
                                        const std::string& origin, float scale = 1.0f);

    const std::string& getSource() const { return source_; }
    const Size& getSize() const { return size_; }
    const std::vector<std::string>& getBones() const { return bones_; }
    const std::vector<SkeletonSlotData>& getSlots() const { return slots_; }
    const std::vector<SkeletonAnimationData>& getAnimations() const { return animations_; }
    const std::vector<std::string>& getEvents() const { return events_; }
    const std::map<std::string, SkeletonSkin>& getSkins() const { return skins_; }

    const SkeletonAnimationData* findAnimation(const std::string& name) const;
    const SkeletonSlotData* findSlot(const std::string& name) const;
    const SkeletonSkin* findSkin(const std::string& name) const;
    // The attachment of `slot` named `name` in `skin`; null when absent.
    const SkeletonAttachment* findAttachment(const std::string& skin, const std::string& slot,
                                             const std::string& name) const;

    bool init() { return true; }

private:
    friend struct SkeletonJsonReader;
    std::string source_;
    Size size_;
    std::vector<std::string> bones_;
    std::vector<SkeletonSlotData> slots_;
    std::vector<SkeletonAnimationData> animations_;
    std::vector<std::string> events_;
    std::map<std::string, SkeletonSkin> skins_;
};

// The node. Tracks are independent: each has its current animation and a queue. Unknown
// animation, skin, slot or attachment names are logged and change nothing. Time advances by the
// per-frame update while the node is in the running scene, scaled by the time scale.
class SkeletonAnimation : public Node {
public:
    // Null (logged) for null data. The node keeps a reference to the data.
    static SkeletonAnimation* createWithData(SkeletonData* data);
    bool init(SkeletonData* data);
    ~SkeletonAnimation() override;

    // Replaces the track's animation at once and drops its queue.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues an animation after the last one on the track. With delay <= 0 it starts when the one
    // before it ends (for a loop: at the end of its current cycle) minus the mix time between the
    // two, plus `delay`; a positive delay counts from the start of the one before. An empty track
    // starts it at once.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    // Seconds over which `to` blends in after `from`; the blend is only tracked, not posed.
    bool setMix(const std::string& from, const std::string& to, float seconds);
    float getMix(const std::string& from, const std::string& to) const;
    void clearTrack(int track);
    void clearTracks();

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    bool setSkin(const std::string& name);
    const std::string& getSkinName() const { return skin_; }

    // Null (logged) for an unknown slot.
    const SkeletonSlotData* findSlot(const std::string& name) const;
    // The attachment comes from the current skin, else from the default skin. An empty name
    // clears the slot.
    bool setAttachment(const std::string& slot, const std::string& attachment);
    // The slot's attachment name, "" when empty or unknown.
    std::string getAttachment(const std::string& slot) const;

    // ----- what a track shows -----
    bool hasTrack(int track) const;
    // "" when the track is empty.
    std::string getCurrentAnimation(int track) const;
    bool isCurrentLooping(int track) const;
    // Seconds into the current animation (loops keep counting past the duration).
    float getTrackTime(int track) const;
    // A non-looping animation that has reached its end (it holds its last pose).
    bool isCurrentComplete(int track) const;
    std::size_t getQueuedCount(int track) const;
    // The animation blending out, "" when no blend is in progress.
    std::string getMixingFrom(int track) const;

    SkeletonData* getData() const { return data_; }

    void onEnter() override;
    void update(float dt) override;
    const char* kindName() const override { return "SkeletonAnimation"; }
    void describe(std::string& out) const override;

private:
    struct Entry {
        const SkeletonAnimationData* animation = nullptr;
        bool loop = false;
        // Seconds kept in double, so that whole frames add up to the durations exactly.
        double delay = 0.0;  // for queued entries: the predecessor's time at which this starts
        double time = 0.0;
    };
    struct Track {
        Entry current;
        std::vector<Entry> queue;
        std::string mixingFrom;
        double mixDuration = 0.0;
        double mixTime = 0.0;
    };
    const SkeletonAnimationData* lookupAnimation(const std::string& name) const;
    void startEntry(Track& track, Entry entry, double time);
    void advance(Track& track, double dt);
    const Track* track(int index) const;

    SkeletonData* data_ = nullptr;
    std::map<int, Track> tracks_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    std::map<std::string, std::string> attachments_;  // slot -> attachment name
    std::string skin_ = kDefaultSkinName;
    float timeScale_ = 1.0f;
};

}  // namespace eng
