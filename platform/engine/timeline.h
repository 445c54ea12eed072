// A layout's timeline: plays a range of its frames once and calls code when chosen frames end.
//
// It is an action: run it on the layout's root (the loader does), and it lives as long as the
// root runs it; a root that is cleaned up stops it for good. It never finishes by itself, so
// one timeline plays range after range.
//
// Being one of the root's actions, it also stops with Node::stopAllActions on the root: the range
// under way goes no further and none of its frame-end callbacks fire, "close" among them, so a
// popup that stops its root's actions and then plays its closing frames is never removed. The
// stop also drops the action manager's reference, which is the last one unless the caller holds
// its own. Stop the root's other actions one by one, or hold a reference and run the timeline on
// the root again before playing.
//
// Timing: kTimelineFramesPerSecond frames a second unless the file says otherwise. After
// play(start, end), frame f of the range ends (f - start) / fps seconds later, checked at each
// frame step with the kTimeEpsilon rule of action.h; the start frame ends at the first step
// after play, never inside play itself. The range is done when its end frame has ended.
//
// Frame-end callbacks are kept per (frame, key): "close" may sit at frames 50 and 120, and
// registering the same (frame, key) again replaces that callback. Each fires once per played
// range, when its frame ends inside that range; callbacks of one frame run in registration
// order. A callback may start another range: the old range stops there, and a new range that
// starts at the frame being reported does not report that frame again ("at 50, play 50-120").
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/action.h"

namespace eng {

inline constexpr double kTimelineFramesPerSecond = 60.0;
inline constexpr double kMaxTimelineFramesPerSecond = 240.0;  // sanity bound for files

struct TimelineEvent {
    int frame = 0;
    std::string name;
};

class Timeline : public Action {
public:
    using FrameCallback = std::function<void()>;

    // Null, with a log line, for a negative length or a rate outside (0, 240].
    static Timeline* create(int lengthFrames, double framesPerSecond = kTimelineFramesPerSecond);
    bool init(int lengthFrames, double framesPerSecond);

    // Plays frames start..end once. Refused (logged, nothing changes) unless
    // 0 <= start <= end <= length.
    bool play(int start, int end);
    // Stops at the current frame; nothing more is reported.
    void pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    // The last frame that has ended in the current range (start - 1 before the first step).
    int getCurrentFrame() const { return nextFrame_ - 1; }
    int getLength() const { return length_; }
    double getFramesPerSecond() const { return fps_; }

    void setFrameEndCallback(int frame, const std::string& key, FrameCallback callback);
    void removeFrameEndCallback(int frame, const std::string& key);
    void clearFrameEndCallbacks() { callbacks_.clear(); }
    std::size_t frameEndCallbackCount() const;

    // Named frames from the file, for inspection; they call nothing.
    void setEvents(std::vector<TimelineEvent> events) { events_ = std::move(events); }
    const std::vector<TimelineEvent>& getEvents() const { return events_; }

    bool isDone() const override { return false; }
    void step(double dt) override;

    Timeline() = default;

private:
    void reportFrame(int frame);

    int length_ = 0;
    double fps_ = kTimelineFramesPerSecond;
    bool playing_ = false;
    int start_ = 0;
    int end_ = 0;
    int nextFrame_ = 0;  // the next frame to end
    double elapsed_ = 0.0;
    uint64_t rangeSerial_ = 0;  // tells a report that a callback started another range
    int reporting_ = -1;  // the frame whose callbacks are running, or -1
    std::map<int, std::vector<std::pair<std::string, FrameCallback>>> callbacks_;
    std::vector<TimelineEvent> events_;
};

}  // namespace eng
