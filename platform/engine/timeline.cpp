/*
 * Turns elapsed seconds into frame ends and runs the callbacks kept for those frames. play sets up
 * a range and zeroes the clock, step advances the clock and ends each due frame in order, and
 * reportFrame runs that frame's callbacks. Callbacks may call play or pause, so step looks at its
 * state again after each report.
 */
#include "engine/timeline.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"

namespace eng {

Timeline* Timeline::create(int lengthFrames, double framesPerSecond) {
    return make<Timeline>(lengthFrames, framesPerSecond);
}

bool Timeline::init(int lengthFrames, double framesPerSecond) {
    // The negated test refuses a NaN rate as well.
    if (lengthFrames < 0 || !(framesPerSecond > 0) || framesPerSecond > kMaxTimelineFramesPerSecond) {
        log("Timeline: length %d frames at %g frames a second refused", lengthFrames, framesPerSecond);
        return false;
    }
    length_ = lengthFrames;
    fps_ = framesPerSecond;
    return true;
}

bool Timeline::play(int start, int end) {
    if (start < 0 || start > end || end > length_) {
        log("Timeline: range %d-%d outside 0-%d refused", start, end, length_);
        return false;
    }
    ++rangeSerial_;
    playing_ = true;
    start_ = start;
    end_ = end;
    elapsed_ = 0.0;
    nextFrame_ = start;
    // Started by the start frame's own report: that frame has ended already.
    if (reporting_ == start) nextFrame_ = start + 1;
    // play(50, 50) called from frame 50's own report is over at once and reports nothing.
    if (nextFrame_ > end_) playing_ = false;
    return true;
}

void Timeline::setFrameEndCallback(int frame, const std::string& key, FrameCallback callback) {
    auto& list = callbacks_[frame];
    for (auto& entry : list)
        if (entry.first == key) {
            entry.second = std::move(callback);
            return;
        }
    list.emplace_back(key, std::move(callback));
}

void Timeline::removeFrameEndCallback(int frame, const std::string& key) {
    auto it = callbacks_.find(frame);
    if (it == callbacks_.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.first == key; }), list.end());
    if (list.empty()) callbacks_.erase(it);
}

std::size_t Timeline::frameEndCallbackCount() const {
    std::size_t n = 0;
    for (const auto& [frame, list] : callbacks_) n += list.size();
    return n;
}

void Timeline::step(double dt) {
    if (!playing_) return;
    elapsed_ += dt;
    // After play(50, 120) at 60 frames a second, frame 56 ends 0.1 seconds in, and one long step
    // may end several frames. A changed serial leaves the loop, so a range begun by a callback
    // waits for the next step.
    uint64_t serial = rangeSerial_;
    while (playing_ && serial == rangeSerial_ && nextFrame_ <= end_ &&
           elapsed_ + kTimeEpsilon >= static_cast<double>(nextFrame_ - start_) / fps_) {
        int frame = nextFrame_++;
        // Cleared before the report, so that a play made by the end frame's callback stays in
        // force.
        if (nextFrame_ > end_) playing_ = false;
        reportFrame(frame);
    }
}

void Timeline::reportFrame(int frame) {
    auto it = callbacks_.find(frame);
    if (it == callbacks_.end()) return;
    // A snapshot: callbacks may register, remove or replace callbacks.
    std::vector<FrameCallback> due;
    for (const auto& entry : it->second) due.push_back(entry.second);
    // Holds the timeline until reporting_ is restored, even if a callback drops the last other
    // reference.
    RefPtr<Timeline> keep(this);
    int outer = reporting_;
    reporting_ = frame;
    for (const FrameCallback& cb : due)
        if (cb) cb();
    reporting_ = outer;
}

}  // namespace eng
