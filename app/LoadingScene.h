// The boot scene, the first scene the game runs. Behind the background, the logo and a loading
// bar it asks the host for its app-open advert, starts the one background thread of the program
// (sound preloading), requests 47 pictures one per frame and registers 36 armatures one per
// frame while the bar fills in 83 steps, then fills the particle pool, reads every effect's
// particle settings and every popup layout, reads the save file and registers the 39 skeletons. It routes the very first
// run straight into level 1 under the transition cover, and every later start to the title at once.
//
// Decided here:
// - The preload thread is detached as soon as it starts: a joinable thread object destroyed with
//   the scene would end the process. Its body is static and touches only the audio engine's
//   preload and the log, both thread-safe, never this layer, which may be gone by then.
// - The application's teardown waits for it (waitForPreloads): what it touches must not be torn
//   down under it, by a second start's engine reset or by the end of the process.
// - Each picture completion keeps the layer alive until it has run.
// - The armatures start on the frame after the last picture, so the bar shows the pictures'
//   share (47 of 83 steps) for one frame.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "engine/node.h"

namespace eng {
class ProgressTimer;
class Texture;
}  // namespace eng

struct SkeletonEntry {
    const char* key;
    const char* folder;  // under "ani/", holding skeleton.atlas and skeleton.json
};

class LoadingScene : public eng::Layer {
public:
    static constexpr std::size_t kImageCount = 47;
    static constexpr std::size_t kAniCount = 36;
    static constexpr std::size_t kSkeletonCount = 39;
    // Steps of the bar: one per picture and one per armature.
    static constexpr int kBarSteps = static_cast<int>(kImageCount + kAniCount);
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr const char* kLayoutFolder = "csb/";  // the popups' layout files

    static const std::array<const char*, kImageCount> imageNames;
    static const std::array<const char*, kAniCount> aniNames;
    static const std::array<SkeletonEntry, kSkeletonCount> skeletonNames;

    static eng::Scene* createScene();

    bool init() override;
    const char* kindName() const override { return "LoadingScene"; }

    void initUi();
    // The background thread's body: preloads every sound effect.
    static void updateInfo();
    void loadImage(float dt);
    void loadingCallBack(eng::Texture* texture, int index);
    void loadAnimature(float dt);
    void loadComplete();

    eng::ProgressTimer* getLoadingBar() const { return loadingBar; }
    int getPicturesLoaded() const { return picturesLoaded; }
    int getAnimationsLoaded() const { return animationsLoaded; }

    // Preload threads still running; tests wait for none before the process state goes away.
    static int preloadThreadsRunning() { return runningPreloads.load(); }
    // Returns once no preload thread runs; the thread takes a few milliseconds.
    static void waitForPreloads();

private:
    static std::atomic<int> runningPreloads;

    eng::ProgressTimer* loadingBar = nullptr;
    int nextPicture = 0;
    int picturesLoaded = 0;
    int animationsLoaded = 0;
};
