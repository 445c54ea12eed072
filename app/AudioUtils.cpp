/*
 * Plays music tracks, jingles and effects through the audio engine, gated by two switches. Music
 * and the lose and bonus jingles pass through playTrack(), which stops the track in nowid before
 * it starts another, so at most one track is held at a time. Effects pass through playEffect() or
 * playClearSound(), which never touch nowid and may overlap the track and each other. The plays
 * first register a hook that puts the shared static state back to its start values when the
 * director resets. init() stands apart and only preloads files.
 */
#include "app/AudioUtils.h"

#include <string>

#include "app/SettingsKeys.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {

constexpr float kVolume = 1.0f;
constexpr int kClearSoundCount = 14;  // "game_fall_candy1.mp3" to "game_fall_candy14.mp3"
constexpr const char* kMusicFolder = "music/";
constexpr const char* kHubMusic = "music/level_bg.mp3";
constexpr const char* kLevelMusic = "music/game_bg.mp3";
constexpr const char* kArenaMusic = "music/bg_jnh.mp3";
constexpr const char* kLoseMusic = "music/lose_bg.mp3";
constexpr const char* kBonusMusic = "music/GameWin_Bg.mp3";
constexpr const char* kWinMusic = "music/win_bg.mp3";
constexpr const char* kClickSound = "music/click.mp3";
constexpr int kArenaSceneType = 1;

}  // namespace

bool AudioUtils::music = true;
bool AudioUtils::sound = true;
int AudioUtils::nowid = AudioUtils::kNoTrack;
bool AudioUtils::isBuzy = false;
const int* AudioUtils::sceneType = nullptr;

// The number of names must equal kPreloadCount. With fewer, the array's tail would be null
// pointers, which init() would append to a std::string; with more, the list does not compile.
const std::array<const char*, AudioUtils::kPreloadCount> AudioUtils::kPreloadFiles = {
    "endless_reward.mp3", "tool_0.mp3", "tool_1.mp3", "tool_2.mp3", "ui_star_1.mp3",
    "ui_star_2.mp3", "ui_star_3.mp3", "ui_win_streak_grow.mp3", "wrong.mp3", "yun_1.mp3",
    "loop_coin.mp3", "game_ob_meet_land.mp3", "5left.mp3", "add5move.mp3", "bigbomb.mp3",
    "bomb.mp3", "Boost2.mp3", "bubbles3.mp3", "build.mp3", "butterfly.mp3",
    "game_ob_hat_popup.mp3", "chest_appear.mp3", "chest_open.mp3", "click.mp3",
    "CollectTarget.mp3", "star2.mp3", "star3.mp3", "swap.mp3", "swing2.mp3", "swing3.mp3",
    "swing4.mp3", "target_1.mp3", "target_2.mp3", "task_1.mp3", "daily_open.mp3", "dan1.mp3",
    "daocao1.mp3", "daoju_1.mp3", "daoju_2.mp3", "dog_bark.mp3", "dog_scratch.mp3",
    "dog_sniff.mp3", "DonutFall.mp3", "ElementFall.mp3", "exchange.mp3", "fly_boy.mp3",
    "fly_coin.mp3", "freeboots.mp3", "fruit1.mp3", "fruit2.mp3", "fuhuo_1.mp3",
    "sfx_chest_open.mp3", "shengcheng.mp3", "show_task.mp3", "shuichao.mp3", "soil.mp3",
    "spill.mp3", "spin_1.mp3", "split.mp3", "star1.mp3", "yun_2.mp3", "game_car_in.mp3",
    "game_fall_candy1.mp3", "game_fall_candy2.mp3", "game_fall_candy3.mp3", "game_fall_candy4.mp3",
    "game_fall_candy5.mp3", "game_fall_candy6.mp3", "game_fall_candy7.mp3", "game_fall_candy8.mp3",
    "game_fall_candy9.mp3", "game_fall_candy10.mp3", "game_fall_candy11.mp3",
    "game_fall_candy12.mp3", "game_fall_candy13.mp3", "game_fall_candy14.mp3",
    "game_rainbow_create1.mp3", "game_rainbow_double.mp3", "get_coin.mp3", "get_life.mp3",
    "popup_star2.mp3", "popup_star3.mp3", "qiandaotexiao.mp3", "return_jnh.mp3", "runout.mp3",
    "sfx_chest_card1.mp3", "sfx_chest_card2.mp3", "sfx_chest_card3.mp3", "sfx_chest_land.mp3",
    "get_prop.mp3", "good.mp3", "guochang.mp3", "hengshu.mp3", "hengshu2.mp3", "ice.mp3",
    "item_fall.mp3", "keyborad.mp3", "matchbonus1.mp3", "matchbonus2.mp3", "move_broad.mp3",
    "niba.mp3", "nice.mp3", "ob_cage.mp3", "ob_jamfloor.mp3", "ob_pizza.mp3", "ob_popcorn.mp3",
    "ob_taffy2.mp3", "obstacle_1.mp3", "obstacle_2.mp3", "outofmove.mp3", "paoshuiguo.mp3",
    "perfect.mp3", "popup.mp3", "popup_star1.mp3", "pet_task_finish.mp3", "pet_scarf.mp3",
    "pet_hat.mp3", "pet_carrot.mp3"
};

// The static flag registers the hook once per process, however many plays call this. After a
// reset, nowid is kNoTrack again, so stopTrack() does not pass on an id from before it. sceneType
// is left as it is.
void AudioUtils::ensureResetHook() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    eng::Director::instance().addResetHook([] {
        music = true;
        sound = true;
        nowid = kNoTrack;
        isBuzy = false;
    });
}

void AudioUtils::readSwitches() {
    ensureResetHook();
    music = settings::get(settings::kMusic);
    sound = settings::get(settings::kSound);
}

void AudioUtils::stopTrack() {
    if (nowid < 0) return;
    eng::AudioEngine::stop(nowid);
    nowid = kNoTrack;
}

// Stopping comes before the gate is tested. With track 7 playing and the gate off, 7 is stopped,
// nowid becomes -1 and nothing starts.
void AudioUtils::playTrack(bool gate, const char* path, bool loop) {
    ensureResetHook();
    stopTrack();
    if (gate) nowid = eng::AudioEngine::play(path, loop, kVolume);
}

void AudioUtils::playEffect(const char* file) {
    ensureResetHook();
    if (!sound) return;
    eng::AudioEngine::play(file, false, kVolume);
}

void AudioUtils::playLevelMusic() { playTrack(music, kHubMusic, true); }

void AudioUtils::StartHomeMusic() { playTrack(music, kHubMusic, true); }

void AudioUtils::playGameMusic() {
    // The mode is read through the pointer at each call, so the track follows the value the level
    // scene holds at that moment.
    bool arena = sceneType && *sceneType == kArenaSceneType;
    playTrack(music, arena ? kArenaMusic : kLevelMusic, true);
}

// The gate is the sound switch, so the jingle still plays with music off; with sound off the
// current track stops and silence follows.
void AudioUtils::playLoseMusic() { playTrack(sound, kLoseMusic, false); }

void AudioUtils::playBonusMusic() { playTrack(sound, kBonusMusic, false); }

void AudioUtils::playWinMusic() { playEffect(kWinMusic); }

void AudioUtils::playClickSound() { playEffect(kClickSound); }

void AudioUtils::playSound(const char* file) {
    if (!file || !*file) {
        eng::log("AudioUtils::playSound: no file");
        return;
    }
    // The path goes to the engine as given. Unlike init() and playClearSound(), this puts no
    // "music/" before it, so the caller must include the folder.
    playEffect(file);
}

void AudioUtils::playcoinSound(const char* file) {
    if (!file || !*file) {
        eng::log("AudioUtils::playcoinSound: no file");
        return;
    }
    playEffect(file);
}

void AudioUtils::playClearSound(int n) {
    ensureResetHook();
    if (n < 0) {
        eng::log("AudioUtils::playClearSound: no sound for clear %d", n);
        return;
    }
    if (!sound) return;
    // Clears 0 to 13 map to files 1 to 14. From 14 on, the remainder picks one: a draw of 27 gives
    // 27 % 14 + 1 = 14.
    int number = n < kClearSoundCount ? n + 1 : eng::Random::next() % kClearSoundCount + 1;
    std::string path = std::string(kMusicFolder) + "game_fall_candy" + std::to_string(number) + ".mp3";
    eng::AudioEngine::play(path, false, kVolume);
}

void AudioUtils::pauseSound(int id) {
    ensureResetHook();
    if (sound) eng::AudioEngine::pause(id);
}

void AudioUtils::resumeSound(int id) {
    ensureResetHook();
    if (sound) eng::AudioEngine::resume(id);
}

// This must not call ensureResetHook(): that function's flag is unsynchronised, and a preload can
// run beside the main thread.
void AudioUtils::init() {
    for (const char* name : kPreloadFiles) eng::AudioEngine::preload(std::string(kMusicFolder) + name);
}
