/*
 * Runs the frame loop and owns the services it drives. Scene requests and posted jobs are only
 * recorded when made; stepOnce() carries them out at fixed points of a frame. The director holds
 * one reference each on the running and the pending scene, and a switch turns the pending
 * reference into the running one. The job queue is guarded by a mutex, with an atomic flag beside
 * it for a cheap check.
 */
#include "engine/director.h"

#include <cmath>

#include "engine/log.h"

namespace eng {

Director& Director::instance() {
    // Never destroyed: nodes released during process exit still reach it.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : mainThread_(std::this_thread::get_id()),
      scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

void Director::reset() {
    mainThread_ = std::this_thread::get_id();
    Scene* oldRunning = running_;
    Scene* oldPending = pending_;
    // Both pointers are cleared first, so exit callbacks find no running or pending scene.
    running_ = nullptr;
    pending_ = nullptr;
    if (oldRunning) {
        oldRunning->onExit();
        oldRunning->cleanup();
        oldRunning->release();
    }
    // A pending scene was never entered by the director, so it needs no exit or cleanup.
    if (oldPending) oldPending->release();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
        queued_.store(false, std::memory_order_relaxed);
    }
    AutoreleasePool::drain();
    actions_->removeAll();
    scheduler_->unscheduleAll();
    events_->removeAll();
    asyncPump_ = nullptr;
    for (auto& hook : resetHooks_) hook();
    // Drained again for objects the hooks above have autoreleased.
    AutoreleasePool::drain();
    viewName_.clear();
    contextAttrs_ = ContextAttributes();
    displayStats_ = false;
    animationInterval_ = kFrameSeconds;
    frameSize_ = {720, 1280};
    designSize_ = {720, 1280};
    animating_ = true;
    frames_ = 0;
    gameTime_ = 0.0;
}

// An empty name is replaced because hasView() tests for a non-empty one.
void Director::createView(const std::string& name) { viewName_ = name.empty() ? "view" : name; }

void Director::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("Director::setFrameSize: ignored %.0fx%.0f", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
}

void Director::setDesignResolutionFixedHeight(const Size& design) {
    if (design.width <= 0 || design.height <= 0) return;
    designSize_ = design;
}

Size Director::getVisibleSize() const {
    float h = designSize_.height;
    // A 1440 by 1920 frame with design height 1280 gives a width of 960; the design width plays no
    // part.
    return {h * frameSize_.width / frameSize_.height, h};
}

float Director::getContentScale() const { return frameSize_.height / designSize_.height; }

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    // Retained before the older request is released, so asking twice for the same scene cannot
    // free it in between.
    scene->retain();
    if (pending_) pending_->release();  // the last request wins
    pending_ = scene;
}

void Director::applyPendingScene() {
    if (!pending_) return;
    Scene* next = pending_;
    pending_ = nullptr;
    Scene* old = running_;
    if (old == next) {
        // The scene already runs on its own reference; only the request's extra one is dropped,
        // with no exit or enter.
        next->release();
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_ = next;
    next->onEnter();
    // The old scene is released only after the new one has entered, so it still exists during that
    // onEnter().
    if (old) old->release();
}

void Director::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
    queued_.store(true, std::memory_order_release);
}

void Director::runOnMain(std::function<void()> fn) {
    if (!fn) return;
    // On the main thread fn runs at once, ahead of jobs already queued.
    if (isMainThread()) fn();
    else post(std::move(fn));
}

std::size_t Director::pendingJobs() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Director::drainQueue() {
    if (!queued_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapping the jobs out lets them run without the lock, so a job may itself call post().
        jobs.swap(queue_);
        queued_.store(false, std::memory_order_relaxed);
    }
    // Jobs posted by these jobs run in the next frame.
    for (auto& job : jobs) job();
}

void Director::endFrame() {
    AutoreleasePool::drain();
    // By index: a hook may register another.
    for (std::size_t i = 0; i < frameEndHooks_.size(); ++i) frameEndHooks_[i]();
}

void Director::stepOnce() {
    if (!animating_) {
        endFrame();
        return;
    }
    // An interval of zero or less falls back to the standard frame, which also keeps advance()
    // from dividing by zero.
    double dt = animationInterval_ > 0 ? animationInterval_ : kFrameSeconds;
    ++frames_;
    gameTime_ += dt;
    drainQueue();
    if (asyncPump_) asyncPump_();
    scheduler_->update(dt);
    actions_->update(dt);
    applyPendingScene();
    endFrame();
}

void Director::step(int frames) {
    for (int i = 0; i < frames; ++i) stepOnce();
}

void Director::advance(double seconds) {
    double dt = animationInterval_ > 0 ? animationInterval_ : kFrameSeconds;
    // Half a second at 1/60 is 30 frames; the epsilon keeps a quotient a rounding error above 30
    // from becoming 31.
    int frames = static_cast<int>(std::ceil(seconds / dt - kTimeEpsilon));
    step(frames);
}

}  // namespace eng
