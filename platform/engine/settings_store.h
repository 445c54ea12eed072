// The typed key-value store for settings: bool, int32 and string values under string keys.
//
// - A read names its default, returned when the key was never written and also when it holds
//   another type (an int read of a bool key gives the default; nothing is converted).
// - A write replaces the value and its type at once for every reader; it reaches storage with
//   the next flush. Writing the value a key already holds (same type) changes nothing and needs
//   no flush, so per-tick writes of an unchanged value cost only a lookup. A write with an empty
//   key is logged and ignored.
// - A flush saves every change since the last one in a single whole-file write (atomic, linear in
//   the number of keys, tens); without a change it does nothing. A store also flushes when its
//   backend is switched and when it is destroyed.
// - A store that cannot be saved keeps its values for the run and logs one line per run of
//   failures; a failed flush is tried again with the next change.
// - Main thread only. Safe to use before any scene exists.
//
// The process-wide store, instance(), keeps its file at FileUtils::getWritablePath() +
// FileSettingsBackend::kFileName, resolved at its first use after each Director::reset(), so a
// reset followed by a new writable folder reads that folder's file. It is a source of the save
// journal: its changes are handed to the save writer at the end of every frame (stopped frames
// included) together with every other file the frame changed, so all the changes of one frame land
// in one commit, written off the main thread. Its flush hands everything pending over at once
// without waiting for the disk; the application flushes the journal and waits on entering the
// background and at teardown, since neither is followed by a frame. Switching the backend (and so a
// Director::reset(), before it moves to the new folder) waits until the old file is written, and
// its file is read only after the writer has finished and a journal left there is applied.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/save_journal.h"

namespace eng {

using SettingsValue = std::variant<bool, int32_t, std::string>;
using SettingsMap = std::map<std::string, SettingsValue>;

class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // What was stored; empty when nothing was, or when it cannot be read (logged).
    virtual SettingsMap load() = 0;
    // Replaces everything stored by `values`.
    virtual bool save(const SettingsMap& values) = 0;
    // The save of `values` as a file of a commit shared with other files; nothing for a backend
    // without a file, which saves on its own.
    virtual std::optional<CommitFile> commitFile(const SettingsMap&) { return std::nullopt; }
};

// Keeps the values in memory, for tests; counts the saves so a test can see each write land.
class MemorySettingsBackend : public SettingsBackend {
public:
    explicit MemorySettingsBackend(SettingsMap initial = {}) : stored_(std::move(initial)) {}
    SettingsMap load() override { return stored_; }
    bool save(const SettingsMap& values) override;
    const SettingsMap& stored() const { return stored_; }
    int saveCount() const { return saves_; }
    void setFailing(bool failing) { failing_ = failing; }

private:
    SettingsMap stored_;
    int saves_ = 0;
    bool failing_ = false;
};

// A text file, rewritten whole and atomically (temporary file, sync, rename) on every save.
//
// Format: the line "tilecore-settings 1", one line per key in key order, "TYPE\tKEY\tVALUE"
// with TYPE "b" (VALUE "0" or "1"), "i" (decimal) or "s", then the line "end\tCOUNT". Keys and
// string values escape backslash, line feed, carriage return and tab as \\ \n \r \t; every other
// byte is written as it is, so any byte string round-trips. The end line catches a cut-off file.
//
// A file that does not decode, or that cannot be read (one larger than kMaxFileBytes, say), is
// corrupt: load logs one line and starts empty, leaving the file as it is. The first save after
// that moves it to PATH + ".corrupt" (replacing an older copy), for a look later, and then writes
// the new file.
class FileSettingsBackend : public SettingsBackend {
public:
    static constexpr const char* kFileName = "settings.txt";
    static constexpr const char* kCorruptSuffix = ".corrupt";
    // Bytes; the game stores tens of short values, a few KiB. A larger file is refused unread and
    // taken as corrupt.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // An empty path means the writable folder's kFileName, taken at the first load.
    explicit FileSettingsBackend(std::string path = {}) : path_(std::move(path)) {}
    SettingsMap load() override;
    bool save(const SettingsMap& values) override;
    std::optional<CommitFile> commitFile(const SettingsMap& values) override;
    // The file in use; empty before the first load when it comes from the writable folder.
    const std::string& path() const { return path_; }

    static std::string encode(const SettingsMap& values);
    static std::optional<SettingsMap> decode(std::string_view text);

private:
    const std::string& resolvedPath();
    static bool write(const std::string& path, std::atomic<bool>& corrupt, const std::string& text);

    std::string path_;
    // The file on disk did not decode and has not been replaced yet; shared with the save writer,
    // which replaces the file.
    std::shared_ptr<std::atomic<bool>> corrupt_ = std::make_shared<std::atomic<bool>>(false);
};

class SettingsStore {
public:
    // The process-wide store on the writable folder's file; see above.
    static SettingsStore& instance();

    explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);

    // Switches storage: unsaved changes are flushed to the old backend, the values are dropped
    // and the next use loads from `backend`.
    void setBackend(std::unique_ptr<SettingsBackend> backend);

    bool getBool(const std::string& key, bool fallback);
    int32_t getInt(const std::string& key, int32_t fallback);
    std::string getString(const std::string& key, const std::string& fallback);
    bool has(const std::string& key);

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    void setString(const std::string& key, const std::string& value);

    // Saves the changes made since the last flush, if any, in one write; the process-wide store
    // hands them to the save writer with every file pending in the save journal.
    void flush();
    // True while a change waits for the next flush.
    bool hasUnsavedChanges() const { return dirty_; }

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

private:
    const SettingsValue* find(const std::string& key);
    void write(const std::string& key, SettingsValue value);
    std::optional<CommitFile> pendingFile();
    void saveNow();
    void noteSaved(bool ok);

    std::unique_ptr<SettingsBackend> backend_;
    SettingsMap values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool saveFailing_ = false;  // so a failing disk logs once, not on every tick
    int journalSource_ = 0;     // the process-wide store's id in the save journal
};

}  // namespace eng
