/*
 * Keeps the player's progress, money, tools, lives and costumes in memory and stores them as one
 * JSON object. init() loads the main file, then the backup, and imports the old settings when
 * neither exists. Most setters change memory only; saveData() takes a snapshot of the text, and
 * the save journal collects it later through the source registered in the constructor. The
 * journal's writer then runs replaceSaveFile(), which turns the previous good file into the
 * backup. A change made after saveData() therefore needs another call to reach the disk.
 */
#include "app/DataManager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "app/MyUtils.h"
#include "app/SettingsKeys.h"
#include "app/ResetDiscardedInstance.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "engine/save_journal.h"

namespace {

ResetDiscardedInstance<DataManager> g_instance;

constexpr int kToolCount = 6;         // three in-level tools, then three pre-level boosters
constexpr int kMaxDigit = 9;          // a life kind or costume value is one decimal digit
constexpr std::size_t kOldListStride = 2;  // old stored lists: one entry, one separator

// The 22 keys with their quotes, colons and commas, and every number at its longest ("-2147483648").
constexpr std::size_t kLongestFixedSaveBytes = 700;
// The writer turns a control byte into "\u00XX", the longest form a list byte can take.
constexpr std::size_t kLongestEscapedByte = 6;
// This covers the worst case, in which each list byte needs six. Raising a list limit too far
// fails here at compile time, before the game could write a file that its own size limit refuses
// to load.
static_assert(kLongestFixedSaveBytes +
                      kLongestEscapedByte * (DataManager::kMaxLifeCaseLives + DataManager::kMaxHatListLength) <
                  DataManager::kMaxFileBytes / 2,
              "every save the game writes must load with room to spare");

bool isDigitValue(int v) { return v >= 0 && v <= kMaxDigit; }

void appendNumber(std::string& out, const char* key, int32_t value) {
    out += '"';
    out += key;
    out += "\":";
    out += std::to_string(value);
}

// The lists hold digits and commas only; escaping is the guard against a stray byte ever making
// the file unreadable.
void appendString(std::string& out, const char* key, const std::string& value) {
    out += '"';
    out += key;
    out += "\":\"";
    // The bytes must be read as unsigned: where char is signed, a byte above 0x7F would be
    // negative and would fall into the control branch below.
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// A member of another type reads as missing.
int32_t readInt(const eng::JsonValue& root, const char* key, int32_t fallback) {
    eng::JsonValue v = root.get(key);
    return v.isInt() ? v.getInt(fallback) : fallback;
}

std::string readString(const eng::JsonValue& root, const char* key, const std::string& fallback) {
    eng::JsonValue v = root.get(key);
    return v.isString() ? v.getString(fallback) : fallback;
}

std::string writablePath(const char* suffix = "") {
    return eng::FileUtils::getWritablePath() + DataManager::kFileName + suffix;
}

// The whole file parsed as one object, or nothing.
std::optional<eng::JsonDocument> parseObjectFile(const std::string& path) {
    std::optional<std::string> text = eng::FileUtils::getStringFromFile(path, DataManager::kMaxFileBytes);
    if (!text) return std::nullopt;
    eng::JsonDocument doc =
        eng::JsonDocument::parse(*text, eng::JsonLimits{DataManager::kMaxFileBytes, eng::JsonLimits::kDefaultMaxDepth});
    if (doc.hasError() || !doc.isObject()) return std::nullopt;
    return doc;
}

// A second name for the damaged file's bytes, so the save that replaces "data.dat" does not take
// them; a copy where the folder cannot link.
void keepCorrupt(const std::string& path) {
    const std::string kept = path + DataManager::kCorruptSuffix;
    std::error_code ec;
    // A hard link cannot be made over an existing name, so a copy kept earlier is removed first
    // and only the latest damaged file stays.
    std::filesystem::remove(kept, ec);
    std::filesystem::create_hard_link(path, kept, ec);
    if (ec) std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        eng::log("DataManager: cannot keep the damaged %s as %s%s (%s)", DataManager::kFileName,
                 DataManager::kFileName, DataManager::kCorruptSuffix, ec.message().c_str());
    } else {
        eng::log("DataManager: the damaged %s is kept as %s%s", DataManager::kFileName, DataManager::kFileName,
                 DataManager::kCorruptSuffix);
    }
}

// Replaces `mainPath` by `text`, keeping the good file it replaces as the backup. The save writer
// runs it; `fileIsGood` is the manager's mark, shared.
bool replaceSaveFile(const std::string& mainPath, const std::string& text, std::atomic<bool>& fileIsGood) {
    const std::string tmpPath = mainPath + DataManager::kTempSuffix;
    const std::string backupPath = mainPath + DataManager::kBackupSuffix;

    // The new text is complete and on disk before the current file is touched, so the moment
    // without a "data.dat" is only the one between the two renames.
    if (!eng::FileUtils::writeStringAtomically(text, tmpPath)) return false;
    bool keptBackup = false;
    // Only a file that parsed at load or was written here may become the backup. Without the mark,
    // a damaged file would be renamed over the last good copy.
    if (fileIsGood && eng::FileUtils::isFileExist(mainPath)) {
        keptBackup = eng::FileUtils::renameFile(mainPath, backupPath);
    }
    if (eng::FileUtils::renameFile(tmpPath, mainPath)) {
        fileIsGood = true;
        return true;
    }
    eng::FileUtils::removeFile(tmpPath);
    // The old file goes back in place, so the next start does not need the backup.
    if (keptBackup && !eng::FileUtils::renameFile(backupPath, mainPath)) fileIsGood = false;
    return false;
}

}  // namespace

DataManager* DataManager::getInstance() {
    return g_instance.get([] { return new DataManager(); });
}

DataManager::DataManager() {
    journalSource_ = eng::SaveJournal::addSource(
        {[this]() -> std::optional<eng::CommitFile> {
             // Clearing the mark as the text is handed over means that several saveData() calls
             // between two collections cost one write, with the latest text.
             if (!unsaved_) return std::nullopt;
             unsaved_ = false;
             // The save writer replaces the file with copies of the path and the shared mark.
             return eng::CommitFile{savePath_, saveText,
                                    [path = savePath_, good = fileIsGood_](const std::string& text) {
                                        return replaceSaveFile(path, text, *good);
                                    }};
         },
         nullptr});
}

DataManager::~DataManager() {
    // The flush comes first because the source captures this object and reads its members. Once
    // the source is removed, the journal can no longer call into the destroyed manager.
    eng::SaveJournal::flush();
    eng::SaveJournal::removeSource(journalSource_);
}

void DataManager::init() {
    // A complete journal may still hold a newer save, so it is applied before the checks below
    // decide which files exist.
    eng::SaveJournal::recover();
    const std::string mainPath = writablePath();
    const std::string backupPath = writablePath(kBackupSuffix);
    const bool mainExists = eng::FileUtils::isFileExist(mainPath);
    const bool backupExists = eng::FileUtils::isFileExist(backupPath);

    // The import needs both files to be absent. A file that exists but is damaged does not lead
    // here, so old settings never replace newer progress that merely failed to parse.
    if (!mainExists && !backupExists) {
        importOldSettings();
        return;
    }

    std::optional<eng::JsonDocument> doc;
    if (mainExists) doc = parseObjectFile(mainPath);
    // The mark is set only when the main file itself parsed; loading the backup says nothing good
    // about the file that the next save will replace.
    if (doc) {
        fileIsGood_->store(true);
    } else {
        if (backupExists) doc = parseObjectFile(backupPath);
        if (doc) {
            eng::log("DataManager: %s %s, loaded %s%s", kFileName, mainExists ? "does not parse" : "is missing",
                     kFileName, kBackupSuffix);
        } else {
            eng::log("DataManager: neither %s nor %s%s parses, starting from the initial values", kFileName,
                     kFileName, kBackupSuffix);
            // This is reached only when the backup did not help either. Nothing is saved here, so
            // the members keep their initial values and the damaged file also stays in place until
            // the next save.
            if (mainExists) keepCorrupt(mainPath);
            return;
        }
    }

    eng::JsonValue root = doc->root();
    // Each fallback stands in for a key that is absent or of the wrong type, so a file with fewer
    // keys still loads: levels begin at 1, counts at 0 and the six tools at -1.
    maxlevel = readInt(root, "maxlevel", 1);
    hardlevel = readInt(root, "hardlevel", 1);
    ranklevel = readInt(root, "ranklevel", 1);
    money = readInt(root, "money", 0);
    boxoflevel = readInt(root, "boxoflevel", 0);
    boxofstar = readInt(root, "boxofstar", 0);
    maxstar = readInt(root, "maxstar", 0);
    completelevel = readInt(root, "completelevel", 0);
    usetoolnum = readInt(root, "usetoolnum", 0);
    watchvideo = readInt(root, "watchvideo", 0);
    lobo = readInt(root, "lobo", 0);
    intimacy = readInt(root, "intimacy", 0);
    usehat = readInt(root, "usehat", 0);
    usewei = readInt(root, "usewei", 0);
    tool1 = readInt(root, "tool1", -1);
    tool2 = readInt(root, "tool2", -1);
    tool3 = readInt(root, "tool3", -1);
    outtool1 = readInt(root, "outtool1", -1);
    outtool2 = readInt(root, "outtool2", -1);
    outtool3 = readInt(root, "outtool3", -1);
    lifelist = readString(root, "lifelist", "");
    hatlist = readString(root, "hatlist", HAT_LIST_DEFAULT);
    // A short list cannot be trusted position by position; a longer one keeps its extra digits.
    if (hatlist.size() < kHatListDefaultLength) hatlist = HAT_LIST_DEFAULT;
    // The limits are applied to whatever the file held, because the size guarantee at the top of
    // this file counts on lists no longer than these.
    boundLists();
    capCounts();

    // The flag lets the old costume list be laid over the loaded one a single time; repeated
    // later, it could undo costume changes made since.
    if (!settings::get(settings::kGetHatPlistData)) {
        settings::set(settings::kGetHatPlistData, true);
        convertOldHatList(settings::get(settings::kHatPlist));
        settings::set(settings::kHatPlist, "");
    }
}

// Runs when there is no save file at all, which is also the case on a first start; each value is
// then whatever the settings return. The closing saveData() creates the file, so later loads take
// the normal path in init().
void DataManager::importOldSettings() {
    maxlevel = settings::get(settings::kOldMaxLevel);
    hardlevel = settings::get(settings::kOldMaxLevelOfHard);
    ranklevel = settings::get(settings::kOldLevelOfChampion);
    money = settings::get(settings::kOldCoin);
    boxoflevel = settings::get(settings::kOldLevelIndex);
    boxofstar = settings::get(settings::kOldStarIndex);
    maxstar = settings::get(settings::kOldMaxStarGet);
    completelevel = usetoolnum = watchvideo = lobo = intimacy = usehat = usewei = 0;
    tool1 = settings::get(settings::kOldTool[0]);
    tool2 = settings::get(settings::kOldTool[1]);
    tool3 = settings::get(settings::kOldTool[2]);
    outtool1 = settings::get(settings::kOldOutTool[0]);
    outtool2 = settings::get(settings::kOldOutTool[1]);
    outtool3 = settings::get(settings::kOldOutTool[2]);

    lifelist.clear();
    const std::string oldLives = settings::get(settings::kOldLifeType);
    // Every second character is an entry and the ones between are separators, so "1,2,1" becomes
    // "121".
    for (std::size_t i = 0; i < oldLives.size(); i += kOldListStride) lifelist += oldLives[i];
    boundLists();
    capCounts();

    // The default list must be in place first, since the conversion only overwrites positions that
    // exist and never lengthens the list.
    hatlist = HAT_LIST_DEFAULT;
    convertOldHatList(settings::get(settings::kHatPlist));
    settings::set(settings::kHatPlist, "");
    settings::set(settings::kGetHatPlistData, true);
    saveData(true);
}

// Entry k of the old list sits at character 2k and moves to position HAT_PLIST_MAP[k]; entry 3,
// for example, is read from character 6. An old list that ends early leaves the remaining
// positions as they were.
void DataManager::convertOldHatList(const std::string& oldList) {
    constexpr std::size_t kEntries = sizeof(HAT_PLIST_MAP) / sizeof(HAT_PLIST_MAP[0]);
    for (std::size_t k = 0; k < kEntries && kOldListStride * k < oldList.size(); ++k) {
        // A negative map value would turn into a huge position in this cast, so the single size
        // test below rejects it as well.
        const std::size_t pos = static_cast<std::size_t>(HAT_PLIST_MAP[k]);
        if (pos < hatlist.size()) hatlist[pos] = oldList[kOldListStride * k];
    }
}

// Cuts from the end, so the kept entries hold their positions, which both lists use as their
// index.
void DataManager::boundLists() {
    if (lifelist.size() > kMaxLifeCaseLives) {
        eng::log("DataManager: the life case holds %zu lives, only the first %zu are kept", lifelist.size(),
                 kMaxLifeCaseLives);
        lifelist.resize(kMaxLifeCaseLives);
    }
    if (hatlist.size() > kMaxHatListLength) {
        eng::log("DataManager: the costume list has %zu characters, only the first %zu are kept", hatlist.size(),
                 kMaxHatListLength);
        hatlist.resize(kMaxHatListLength);
    }
}

void DataManager::capCounts() {
    const std::pair<const char*, int32_t*> members[] = {
        {"maxlevel", &maxlevel},     {"hardlevel", &hardlevel},   {"ranklevel", &ranklevel},
        {"money", &money},           {"boxoflevel", &boxoflevel}, {"boxofstar", &boxofstar},
        {"maxstar", &maxstar},       {"completelevel", &completelevel}, {"usetoolnum", &usetoolnum},
        {"watchvideo", &watchvideo}, {"lobo", &lobo},             {"intimacy", &intimacy},
        {"usehat", &usehat},         {"usewei", &usewei},         {"tool1", &tool1},
        {"tool2", &tool2},           {"tool3", &tool3},           {"outtool1", &outtool1},
        {"outtool2", &outtool2},     {"outtool3", &outtool3},
    };
    for (const auto& [key, value] : members) {
        // Only the upper side is capped. Negative values pass, which the tools need, as -1 is
        // their fallback.
        if (*value <= kMaxCount) continue;
        eng::log("DataManager: %s %d is over %d, taken as %d", key, *value, kMaxCount, kMaxCount);
        *value = kMaxCount;
    }
}

// The keys must match those that init() reads, since a misspelt one would load as its fallback. A
// new member needs a line here and in init(), an entry in capCounts() if it is a count, and room
// in kLongestFixedSaveBytes. Commas are placed by hand, with none after the last key.
std::string DataManager::buildSaveText() const {
    std::string out;
    out.reserve(512);  // bytes; a first file is about 400
    out += '{';
    appendNumber(out, "maxlevel", maxlevel);
    out += ',';
    appendNumber(out, "hardlevel", hardlevel);
    out += ',';
    appendNumber(out, "ranklevel", ranklevel);
    out += ',';
    appendNumber(out, "money", money);
    out += ',';
    appendNumber(out, "boxoflevel", boxoflevel);
    out += ',';
    appendNumber(out, "boxofstar", boxofstar);
    out += ',';
    appendNumber(out, "maxstar", maxstar);
    out += ',';
    appendNumber(out, "completelevel", completelevel);
    out += ',';
    appendNumber(out, "usetoolnum", usetoolnum);
    out += ',';
    appendNumber(out, "watchvideo", watchvideo);
    out += ',';
    appendNumber(out, "lobo", lobo);
    out += ',';
    appendNumber(out, "intimacy", intimacy);
    out += ',';
    appendNumber(out, "usehat", usehat);
    out += ',';
    appendNumber(out, "usewei", usewei);
    out += ',';
    appendNumber(out, "tool1", tool1);
    out += ',';
    appendNumber(out, "tool2", tool2);
    out += ',';
    appendNumber(out, "tool3", tool3);
    out += ',';
    appendNumber(out, "outtool1", outtool1);
    out += ',';
    appendNumber(out, "outtool2", outtool2);
    out += ',';
    appendNumber(out, "outtool3", outtool3);
    out += ',';
    appendString(out, "lifelist", lifelist);
    out += ',';
    appendString(out, "hatlist", hatlist);
    out += '}';
    return out;
}

// Nothing is written here. The text is built at once, so the file shows the values of this moment,
// and a second call before the journal collects simply replaces the first. The argument has no
// effect.
void DataManager::saveData(bool) {
    saveText = buildSaveText();
    savePath_ = writablePath();
    unsaved_ = true;
}

// Tracks 1 and 2 have their own level; any other number, negative ones included, means maxlevel.
// setMaxLv() splits the same way, and it stores a lower level too.
int DataManager::getMaxLv(int track) const {
    if (track == 1) return hardlevel;
    if (track == 2) return ranklevel;
    return maxlevel;
}

void DataManager::setMaxLv(int track, int level) {
    if (track == 1) {
        hardlevel = level;
    } else if (track == 2) {
        ranklevel = level;
    } else {
        maxlevel = level;
    }
}

int DataManager::getTool(int index) const {
    // Indexes 0 to 2 are the in-level tools and 3 to 5 the pre-level ones. An index outside gives
    // -1, the same value a tool has when its key is missing.
    const int32_t counts[kToolCount] = {tool1, tool2, tool3, outtool1, outtool2, outtool3};
    return index >= 0 && index < kToolCount ? counts[index] : -1;
}

void DataManager::setTool(int index, int count) {
    // Pointers are used so that the write reaches the member; the order must stay that of
    // getTool(). An index outside the range is ignored without a log.
    int32_t* counts[kToolCount] = {&tool1, &tool2, &tool3, &outtool1, &outtool2, &outtool3};
    if (index >= 0 && index < kToolCount) *counts[index] = count;
}

// Kind 1 is the level chest and every other kind the star chest, here and in the setter.
int DataManager::getBoxChest(int kind) const { return kind == 1 ? boxoflevel : boxofstar; }

void DataManager::setBoxChest(int kind, int value) {
    if (kind == 1) {
        boxoflevel = value;
    } else {
        boxofstar = value;
    }
}

// This adds instead of setting, unless a is below 1, which clears the count and ignores b. From 5,
// the arguments (1, 3) give 8 and (0, 3) give 0.
void DataManager::setLoBo(int a, int b) { lobo = a < 1 ? 0 : MyUtils::saturatingAdd(lobo, b); }

// The argument is an amount to add, not a new total: 10 with an argument of 5 becomes 15.
void DataManager::setMaxIntimacy(int n) { intimacy = MyUtils::saturatingAdd(intimacy, n); }

void DataManager::setLifeType(int i, int kind) {
    if (!isDigitValue(kind)) {
        eng::log("DataManager: life kind %d is not one digit, ignored", kind);
        return;
    }
    const char digit = static_cast<char>('0' + kind);
    // A position outside the list, even a negative one, appends at the end and leaves no gap: with
    // "12", position 5 and kind 1 give "121".
    if (i >= 0 && static_cast<std::size_t>(i) < lifelist.size()) {
        lifelist[static_cast<std::size_t>(i)] = digit;
    } else if (lifelist.size() < kMaxLifeCaseLives) {
        lifelist += digit;
    } else {
        eng::log("DataManager: the life case is full (%zu lives), a life of kind %d is not kept", lifelist.size(),
                 kind);
    }
}

void DataManager::eraseLifeType(int i, int n) {
    // Besides having nothing to remove, an empty list would make size - 1 below wrap to a huge
    // number and let a bad position through to erase(), which throws.
    if (lifelist.empty()) return;
    const std::size_t size = lifelist.size();
    // A position before the last removes up to n lives from there on; the last position, or one
    // outside the list, removes just the final life whatever n is. From "1212", (1, 2) leaves "12"
    // and (3, 2) leaves "121". With n below 1 nothing is removed, yet the list is still saved.
    if (i >= 0 && static_cast<std::size_t>(i) < size - 1) {
        if (n > 0) lifelist.erase(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
    } else if (n >= 1) {
        lifelist.pop_back();
    }
    saveData(true);
}

int DataManager::getHat(int i) const {
    // An unknown costume reads as 0, so a caller cannot tell it from a stored '0'.
    if (i < 0 || static_cast<std::size_t>(i) >= hatlist.size()) return 0;
    return hatlist[static_cast<std::size_t>(i)] - '0';
}

void DataManager::setHat(int i, int v) {
    if (i < 0 || static_cast<std::size_t>(i) >= hatlist.size()) {
        eng::log("%s", kHatErrorLog);
        return;
    }
    if (!isDigitValue(v)) {
        eng::log("DataManager: costume value %d is not one digit, ignored", v);
        return;
    }
    hatlist[static_cast<std::size_t>(i)] = static_cast<char>('0' + v);
}

// Lays the cloud's lives over the local ones by position and never shortens the list. Characters
// other than 1 and 2 are skipped, and later lives then close the gap: local "1" with cloud "1021"
// gives "121". The caller has to save afterwards.
void DataManager::mergeLifeList(const std::string& cloud) {
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        const char c = cloud[i];
        if (c != '1' && c != '2') continue;
        // Once the list is full and i is past its end, every later position is too, so one log
        // line and a return replace a message for each life.
        if (i >= lifelist.size() && lifelist.size() >= kMaxLifeCaseLives) {
            eng::log("DataManager: the life case is full (%zu lives), the cloud's lives from position %zu are not kept",
                     lifelist.size(), i);
            return;
        }
        setLifeType(static_cast<int>(i), c - '0');
    }
}

// Only positions present in both lists are merged, so the local length stays. The cloud wins with
// 0 as well as 1, and other characters keep the local digit: local "1200" with cloud "01x" gives
// "0100". Nothing is saved here.
void DataManager::mergeHatList(const std::string& cloud) {
    const std::size_t n = std::min(cloud.size(), hatlist.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char c = cloud[i];
        if (c == '0' || c == '1') hatlist[i] = c;
    }
}
