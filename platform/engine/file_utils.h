// Files: the asset root that every relative asset path resolves against, and the writable folder
// for the save file, the settings store and screenshots.
//
// Relative paths resolve by what the call does: reads (fullPathForFilename, isFileExist,
// getStringFromFile) against the asset root, then the search paths, writes (writeStringToFile, writeStringAtomically,
// renameFile, removeFile) against the writable folder. Absolute paths are used as they are.
// Names are taken byte for byte: spaces and parentheses ("some folder/Button (2).png") need no
// quoting. A failure logs one line and returns false or nothing. Safe to call before any scene
// exists.
//
// Every step that changes the disk (a write, a sync, a rename, a remove) first passes the step
// hook, when one is set, so a test can stop the process at any one of them. A write passes it
// with half of its bytes in the file, the torn file a kill in the middle of a write leaves. The
// hook runs on the thread that takes the step: the save writer's, for the save files. Every call
// here is safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class IoStep { Write, Sync, Rename, Remove };

class FileUtils {
public:
    // Replaces the step hook; an empty function removes it. A step already past the hook is not
    // called again.
    static void setIoStepHook(std::function<void(IoStep)> hook);

    // The bundled pack's folder, kept absolute (a relative folder is taken from the current
    // directory at the time of the call) and ending in "/". Until set: "assets/".
    static void setAssetRoot(const std::string& dir);
    static std::string getAssetRoot();
    // Folders that reads fall back to, in order, when the asset root lacks a file (files made at
    // build time); each kept absolute like the root. Empty until set.
    static void setSearchPaths(const std::vector<std::string>& dirs);
    static std::vector<std::string> getSearchPaths();
    // Empty for an empty path.
    static std::string fullPathForFilename(const std::string& path);
    // True for a regular file only; a folder is not a file.
    static bool isFileExist(const std::string& path);
    // The regular files of a folder of the asset root whose names end in `extension` (".plist"),
    // as paths relative to the root ("lizi/a.plist"), in name order; none for a missing folder.
    static std::vector<std::string> listAssetFolder(const std::string& folder, const std::string& extension);
    static constexpr std::size_t kNoSizeLimit = SIZE_MAX;
    // The whole file, or nothing (with a log line) when it is missing, cannot be read or holds
    // more than `maxBytes`. The size is checked before anything is read, so a huge file costs
    // neither time nor memory.
    static std::optional<std::string> getStringFromFile(const std::string& path, std::size_t maxBytes = kNoSizeLimit);

    // Kept absolute like the asset root, and always ending in "/", since callers join file
    // names to it directly.
    static void setWritablePath(const std::string& dir);
    static std::string getWritablePath();
    // Creates the writable folder and its parents when missing (one log line when it does). When
    // it cannot, or the path is not a folder, one log line says that nothing will be saved this
    // run, and the answer is false. Called once at start, before anything is written there.
    static bool createWritableFolder();

    // Truncates and writes the whole text in one write, then closes the file.
    static bool writeStringToFile(const std::string& text, const std::string& path);
    // Writes `path` + ".tmp", flushes and syncs it, renames it over `path` and syncs the folder,
    // so a crash leaves either the old or the new file, never a torn one. On failure the
    // temporary file is removed and `path` is untouched.
    static bool writeStringAtomically(const std::string& text, const std::string& path);
    // Truncates and writes the whole text, then syncs the file and its folder: on disk, in place,
    // when the answer is true. A crash may leave it torn, so its reader must be able to tell.
    static bool writeStringDurably(const std::string& text, const std::string& path);
    // Syncs the folder that holds `path`, so the renames and removals made in it stay made.
    static void syncFolderOf(const std::string& path);
    // Replaces `to` when it exists.
    static bool renameFile(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
};

}  // namespace eng
