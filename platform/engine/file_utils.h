// Files: the asset root that every relative asset path resolves against, and the writable folder
// for the save file, the settings store and screenshots.
#pragma once

#include <optional>
#include <string>

namespace eng {

class FileUtils {
public:
    // The bundled pack's folder. Relative paths ("csb/x.csb", "watch a video/a.png") resolve
    // against it; absolute paths are used as they are.
    static void setAssetRoot(const std::string& dir);
    static const std::string& getAssetRoot();
    static std::string fullPathForFilename(const std::string& path);
    static bool isFileExist(const std::string& path);
    // The whole file, or nothing when it cannot be read.
    static std::optional<std::string> getStringFromFile(const std::string& path);

    // Always ends in "/", since callers join file names to it directly.
    static void setWritablePath(const std::string& dir);
    static std::string getWritablePath();

    // Truncates and writes the whole text (absolute path, or relative to the writable folder).
    static bool writeStringToFile(const std::string& text, const std::string& path);
    // Writes to a temporary file beside `path`, flushes it, then renames it over `path`.
    static bool writeStringAtomically(const std::string& text, const std::string& path);
    static bool renameFile(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
};

}  // namespace eng
