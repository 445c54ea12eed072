// The player's progress that survives between runs, and its save file "data.dat" in the writable
// folder: one JSON object on one line, 22 members in a fixed order, rewritten whole on every save.
// Nothing here saves on its own except eraseLifeType; the screens call saveData when a change
// should be kept. Main thread only (the file itself is replaced on the save writer's thread).
//
// Crash safety (the file format is unchanged):
// - saveData builds the save text at once (the cloud upload sends it) and leaves the file to the
//   save journal's commit at the end of the frame, which hands it to the save writer together with
//   the stored settings the same frame changed: a grant and its claim reach the disk in one commit,
//   written off the main thread. Several saves in one frame are one write, and saves that pile up
//   behind the writer land as the newest. The writer replaces the file with copies of the path and
//   of the backup mark (fileIsGood_, shared). A reset of the director commits a pending save and
//   waits for it before the instance goes, and init waits for the writer and applies a journal the
//   last run left before it reads the file.
// - The file is replaced by writing "data.dat.tmp" and syncing it (through the engine's atomic
//   write, which itself passes through "data.dat.tmp.tmp"), then moving the current good
//   "data.dat" aside as "data.dat.bak" and renaming the new file over "data.dat". A kill at any
//   moment leaves "data.dat" or, between the two renames, "data.dat.bak" holding a complete state.
// - Loading takes "data.dat"; when it is missing or does not parse as an object it takes
//   "data.dat.bak" (logged, naming the file used). Only when neither parses do the initial values
//   apply (logged). With neither file present the player is new and the old stored settings are
//   imported.
// - A damaged "data.dat" is never moved over a good "data.dat.bak": the backup is only replaced
//   by a file this run loaded or wrote. When neither parses, the damaged "data.dat" is kept as
//   "data.dat.corrupt" (one kept, the older one replaced) before any save can overwrite it.
//
// Hostile text (a damaged file, cloud text): every member is type-checked, and one of another type
// (a number that is not an int32, a list that is not a string) counts as missing. The writer
// escapes '"', '\' and control bytes in the two lists, so the file always parses again.
//
// Size: the loader reads at most kMaxFileBytes, checked before reading. Both lists are bounded
// (kMaxLifeCaseLives, kMaxHatListLength), so every text the game writes now stays well under
// that, and a file written before the bounds (a life case grown by cloud merges) still loads: a
// longer list read from a file is cut to its bound and a life beyond the bound is not kept, each
// with a log line.
//
// Counts: a number member above kMaxCount (coins, stars, carrots, ...) is taken as kMaxCount,
// with a log line, so that no gain the game pays can reach the int32 limit.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Costumes 0 to 43 not owned, and the trailing comma that belongs to the stored value.
inline constexpr char HAT_LIST_DEFAULT[] = "00000000000000000000000000000000000000000000,";
inline constexpr std::size_t kHatListDefaultLength = sizeof(HAT_LIST_DEFAULT) - 1;  // 45 chars
// Entry k: the costume number that the k-th entry of the old stored costume text stands for.
inline constexpr int32_t HAT_PLIST_MAP[12] = {10, 11, 12, 13, 0, 1, 14, 2, 3, 4, 5, 15};

class DataManager {
public:
    static constexpr const char* kFileName = "data.dat";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kTempSuffix = ".tmp";
    static constexpr const char* kCorruptSuffix = ".corrupt";
    // Bytes: some fifty times the longest save the game writes, and room for an old unbounded one.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    // The largest count taken from outside (the save file, the cloud copy): a billion coins is
    // beyond any play, and leaves more than a billion of room up to the int32 limit.
    static constexpr int32_t kMaxCount = 1000000000;
    static constexpr const char* kHatErrorLog = "------>>>this hat is error!!!";
    // Lives; a spare life comes from an offline reward (once a day) or now and then from a chest,
    // so this is years of lives never used.
    static constexpr std::size_t kMaxLifeCaseLives = 3000;
    // Characters; the game has 44 costumes and a comma, the rest is room for later costumes.
    static constexpr std::size_t kMaxHatListLength = 512;

    // Created with the initial values on first use; Director::reset() replaces it with a fresh
    // one, so each test starts unloaded.
    static DataManager* getInstance();

    // Loads the player's data once during loading (see the top of this file).
    void init();
    // Rebuilds the save text and marks "data.dat" for the frame's commit. The flag has no effect.
    // When the file cannot be written the save text still holds the new state, so a cloud upload
    // still carries it.
    void saveData(bool flag = true);
    // Exactly the text the last save wrote (empty before the first save of the run). The cloud
    // upload sends this after calling saveData.
    std::string getsaveDate() const { return saveText; }
    // The save text for the current values, without writing anything.
    std::string buildSaveText() const;

    // Track 1 arena, 2 champion, any other value the regular levels.
    int getMaxLv(int track) const;
    void setMaxLv(int track, int level);

    int getMoney() const { return money; }
    void setMoney(int value) { money = value; }
    // Index 0..2 the in-level tools, 3..5 the pre-level boosters; -1 for any other index, whose
    // write is ignored.
    int getTool(int index) const;
    void setTool(int index, int count);

    // 1 the level chest, any other value the star chest.
    int getBoxChest(int kind) const;
    void setBoxChest(int kind, int value);

    int getMaxStar() const { return maxstar; }
    void setMaxStar(int value) { maxstar = value; }
    int getCompleteLevel() const { return completelevel; }
    void setCompleteLevel(int value) { completelevel = value; }
    int getUseTool() const { return usetoolnum; }
    void setUseTool(int value) { usetoolnum = value; }
    int getWatchVideo() const { return watchvideo; }
    void setWatchVideo(int value) { watchvideo = value; }
    int getUseHat() const { return usehat; }
    void setUseHat(int value) { usehat = value; }
    int getUseWei() const { return usewei; }
    void setUseWei(int value) { usewei = value; }

    // Carrots: a < 1 empties them, otherwise b is added. Sums saturate at the int32 range, since a
    // damaged file may hold a count near the limit.
    int getLobo() const { return lobo; }
    void setLoBo(int a, int b);
    // Adds n (saturating), it does not replace.
    int getMaxIntimacy() const { return intimacy; }
    void setMaxIntimacy(int n);

    // The life case: one digit per stored spare life, the digit naming its kind.
    int getMaxLife() const { return static_cast<int>(lifelist.size()); }
    // Inside the list the digit at i is replaced, otherwise the kind is appended. Only kinds 0..9
    // are taken (one character each keeps positions aligned); any other is logged and ignored, and
    // so is an append to a full case.
    void setLifeType(int i, int kind);
    // Nothing at all on an empty case. Otherwise removes up to n digits from i when i is below the
    // last position, else (last position, beyond, negative) the last digit when n >= 1; then saves.
    void eraseLifeType(int i, int n);

    // Costume ownership: the digit at i, 0 outside the list.
    int getHat(int i) const;
    // Outside the list nothing changes and kHatErrorLog is logged; a value outside 0..9 is logged
    // and ignored.
    void setHat(int i, int v);

    // The position-by-position merge of the cloud's two lists. Life case: a '1' or '2' (the
    // defined kinds) at cloud position i replaces the local digit at i or is appended; any other
    // character is skipped. Costumes: a '0' or '1' (not owned, owned) at position i replaces the
    // local digit, so a cloud '0' takes a costume back; positions beyond the local list and other
    // characters change nothing. The life case stops at its bound with one log line.
    void mergeLifeList(const std::string& cloud);
    void mergeHatList(const std::string& cloud);

    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

private:
    DataManager();
    bool loadFrom(const std::string& text);
    void importOldSettings();
    void convertOldHatList(const std::string& oldList);
    // Cuts a list read from outside to its bound, with a log line.
    void boundLists();
    // Takes every number member above kMaxCount as kMaxCount, with a log line.
    void capCounts();

    // Declaration order and initial values of the player data.
    int32_t maxlevel = 1;
    int32_t money = 0;
    int32_t boxoflevel = 0;
    int32_t boxofstar = 0;
    int32_t hardlevel = 1;
    int32_t ranklevel = 1;
    int32_t tool1 = -1, tool2 = -1, tool3 = -1;
    int32_t outtool1 = -1, outtool2 = -1, outtool3 = -1;
    int32_t maxstar = 0;
    int32_t completelevel = 0;
    int32_t usetoolnum = 0;
    int32_t watchvideo = 0;
    int32_t lobo = 0;
    int32_t intimacy = 0;
    int32_t usehat = 0;
    int32_t usewei = 0;
    std::string lifelist;
    std::string hatlist;
    std::string saveText;  // not saved itself: the cloud-save text

    // "data.dat" on disk is a file this run loaded or wrote, so a save may keep it as the backup;
    // shared with the save writer, which replaces the file.
    std::shared_ptr<std::atomic<bool>> fileIsGood_ = std::make_shared<std::atomic<bool>>(false);
    bool unsaved_ = false;  // saveText waits for the frame's commit
    std::string savePath_;  // "data.dat" of the writable folder the last save was asked in
    int journalSource_ = 0;
};
