// The director: the view state, the design resolution, the running scene and the frame loop.
//
// One frame, `step()`, does its work in this order:
//   1. the main-thread queue (jobs posted from any thread), in posting order;
//   2. completions of asynchronous texture loads;
//   3. the scheduler: per-frame updates, then interval timers;
//   4. actions (timelines included), in start order;
//   5. a pending scene replacement: the old scene exits and is released, the new one enters;
//   6. the autorelease pool is drained;
//   7. the end-of-frame hooks (the save journal's one commit of the frame), in registration order.
// While the loop is stopped a step does only the drain and the end-of-frame hooks: posted jobs
// wait for the restart.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/action.h"
#include "engine/event_dispatcher.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace eng {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24;
    int stencil = 8;
    int multisampling = 0;
};

class Director {
public:
    static Director& instance();
    // Back to a fresh state: no scene, no view, empty queue, schedules, actions and listeners;
    // pending releases drained. The calling thread becomes the main thread.
    void reset();

    // ----- view (recorded state; nothing is drawn) -----
    bool hasView() const { return !viewName_.empty(); }
    void createView(const std::string& name);
    const std::string& getViewName() const { return viewName_; }
    void setContextAttributes(const ContextAttributes& attrs) { contextAttrs_ = attrs; }
    const ContextAttributes& getContextAttributes() const { return contextAttrs_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // ----- resolution: fixed height -----
    // The frame is the screen in pixels; the design height is kept and the width follows the
    // frame's aspect ratio. Visible size and window size are the same under this policy.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionFixedHeight(const Size& design);
    const Size& getDesignResolution() const { return designSize_; }
    Size getVisibleSize() const;
    Size getWinSize() const { return getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Frame pixels per design point.
    float getContentScale() const;

    // ----- scenes -----
    // Both take effect at the end of the current (or next) frame. When several requests come in
    // one frame the last one wins; every scene it displaces is released.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getPendingScene() const { return pending_; }

    // ----- frame loop -----
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of game time have passed.
    void advance(double seconds);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    uint64_t getFrameCount() const { return frames_; }
    double getGameTime() const { return gameTime_; }

    // ----- threads -----
    // Thread-safe: fn runs on the main thread at the start of a later frame.
    void post(std::function<void()> fn);
    // Runs fn now when called on the main thread, otherwise posts it.
    void runOnMain(std::function<void()> fn);
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    std::size_t pendingJobs() const;

    // Engine services (caches, stores, centres) register how to return to a fresh state; reset()
    // runs these after the scenes are gone.
    void addResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }
    // Stage 7 of every frame, for services that gather the frame's work into one step; kept
    // across resets, like the reset hooks.
    void addFrameEndHook(std::function<void()> hook) { frameEndHooks_.push_back(std::move(hook)); }

    // Stage 2 of the frame; the texture cache installs its completion pump here.
    void setAsyncCompletionPump(std::function<void()> pump) { asyncPump_ = std::move(pump); }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    EventDispatcher& getEventDispatcher() { return *events_; }

private:
    Director();
    void stepOnce();
    void drainQueue();
    void applyPendingScene();
    void endFrame();

    std::string viewName_;
    ContextAttributes contextAttrs_;
    bool displayStats_ = false;
    double animationInterval_ = kFrameSeconds;
    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};

    Scene* running_ = nullptr;
    Scene* pending_ = nullptr;

    bool animating_ = true;
    uint64_t frames_ = 0;
    double gameTime_ = 0.0;

    std::thread::id mainThread_;
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    // Set with the queue's lock held whenever it has jobs: a frame with none skips the lock.
    std::atomic<bool> queued_{false};
    std::function<void()> asyncPump_;
    std::vector<std::function<void()>> resetHooks_;
    std::vector<std::function<void()>> frameEndHooks_;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
};

}  // namespace eng
