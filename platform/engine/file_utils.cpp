/*
 * Resolves paths and reads, writes, renames and removes files through C stdio, std::filesystem and
 * POSIX sync calls. Reads go through fullPathForFilename, while changes resolve against the
 * writable folder. The three string writers share writeWhole: the plain one stops there, the
 * durable one also syncs file and folder, and the atomic one writes a temporary file, then renames
 * it into place. Folders and the step hook are globals guarded by one mutex.
 */
#include "engine/file_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/log.h"

namespace eng {

namespace {
// Guards the four globals below. It is not recursive, so no function may call another that locks
// it while holding it.
std::mutex g_mutex;
// Relative until setAssetRoot runs, so until then it follows the current directory.
std::string g_assetRoot = "assets/";
std::string g_writable = "/tmp/";
std::vector<std::string> g_searchPaths;
std::function<void(IoStep)> g_stepHook;

void passStep(IoStep step) {
    // The hook is copied and then called with the lock released; a hook that calls a FileUtils
    // getter would otherwise deadlock.
    std::function<void(IoStep)> hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        hook = g_stepHook;
    }
    if (hook) hook(step);
}

// The hook sees the write with half of the bytes in the file.
bool writeAll(FILE* f, const std::string& text) {
    // For 5 bytes this is 2 now and 3 after the hook. For an empty text both writes ask for 0
    // bytes and succeed.
    const std::size_t half = text.size() / 2;
    bool ok = std::fwrite(text.data(), 1, half, f) == half;
    // Without the flush the first half could still sit in the stdio buffer when the hook runs. The
    // call stands left of ok so that it happens even after a short write.
    ok = std::fflush(f) == 0 && ok;
    passStep(IoStep::Write);
    return std::fwrite(text.data() + half, 1, text.size() - half, f) == text.size() - half && ok;
}

bool syncFile(FILE* f) {
    passStep(IoStep::Sync);
    // fflush hands stdio's buffer to the system and fsync sends it to the disk; fsync alone would
    // miss bytes still buffered.
    return std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
}

// Truncates `full` and writes the whole text, synced when asked; one log line on a failure.
bool writeWhole(const std::string& text, const std::string& full, bool sync) {
    FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot open \"%s\" for writing", full.c_str());
        return false;
    }
    bool ok = writeAll(f, text);
    if (sync) ok = syncFile(f) && ok;
    // Closes the file whatever happened before. The result counts because closing flushes what is
    // left, so an unsynced write may report a full disk only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) log("FileUtils: write error in \"%s\"", full.c_str());
    return ok;
}

std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path p = dir.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(dir);
    if (!p.is_absolute()) p = std::filesystem::absolute(p, ec);
    // Works on the text alone, so the folder need not exist and links are not followed. With
    // "/app" as current directory, "./assets" becomes "/app/assets/".
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Absolute paths pass unchanged, which lets writeStringAtomically hand its already resolved names
// to renameFile and removeFile.
std::string writableFull(const std::string& path) {
    if (isAbsolute(path)) return path;
    return FileUtils::getWritablePath() + path;
}

std::string parentFolder(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    // Keeps the slash, so "/x" gives "/" and not an empty name; "/data/a.txt" gives "/data/".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

void logTooLarge(const std::string& full, std::uintmax_t size, std::size_t maxBytes) {
    log("FileUtils: \"%s\" holds %ju bytes, more than the %zu this reader takes; not read", full.c_str(), size,
        maxBytes);
}

// After a rename the folder entry itself must reach the disk, or a crash may undo the rename.
void syncFolder(const std::string& dir) {
    passStep(IoStep::Sync);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

void FileUtils::setIoStepHook(std::function<void(IoStep)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stepHook = std::move(hook);
}

void FileUtils::setAssetRoot(const std::string& dir) {
    // Resolved before the lock is taken, so the mutex covers just the assignment.
    std::string root = absoluteFolder(dir);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_assetRoot = std::move(root);
}

std::string FileUtils::getAssetRoot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_assetRoot;
}

std::vector<std::string> FileUtils::listAssetFolder(const std::string& folder, const std::string& extension) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<std::string> files;
    std::error_code ec;
    // A missing folder sets ec and the loop never starts. Subfolders are not entered, and the
    // search paths are not consulted.
    for (auto it = std::filesystem::directory_iterator(getAssetRoot() + prefix, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == extension && it->is_regular_file(ec)) files.push_back(prefix + it->path().filename().string());
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    std::vector<std::string> folders;
    for (const std::string& dir : dirs) folders.push_back(absoluteFolder(dir));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_searchPaths = std::move(folders);
}

std::vector<std::string> FileUtils::getSearchPaths() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& path) {
    if (path.empty()) return {};
    if (isAbsolute(path)) return path;
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string inPack = g_assetRoot + path;
    // With no search paths the answer needs no disk access and may name a file that does not
    // exist.
    if (g_searchPaths.empty()) return inPack;
    std::error_code ec;
    if (std::filesystem::exists(inPack, ec)) return inPack;
    // The first folder that has the name wins, and the asset root was tried before them all. The
    // lock stays held because the loop reads the shared list itself.
    for (const std::string& dir : g_searchPaths) {
        std::string candidate = dir + path;
        if (std::filesystem::exists(candidate, ec)) return candidate;
    }
    // Found nowhere: the asset root path is returned, so a non-empty name never resolves to an
    // empty one.
    return inPack;
}

bool FileUtils::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(fullPathForFilename(path), ec);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& path, std::size_t maxBytes) {
    std::string full = fullPathForFilename(path);
    std::error_code ec;
    if (full.empty()) {
        log("FileUtils: cannot read a file without a name");
        return std::nullopt;
    }
    // A missing file is an ordinary answer (a first start has no save yet): the caller, who knows
    // what the file was for, decides whether it deserves a log line.
    if (!std::filesystem::exists(full, ec)) return std::nullopt;
    if (!std::filesystem::is_regular_file(full, ec)) {
        log("FileUtils: cannot read \"%s\": not a file", full.c_str());
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(full, ec);
    // On an error file_size returns the largest value, which would pass for a huge file; hence the
    // test of ec. The read loop then enforces the limit alone.
    if (!ec && size > maxBytes) {
        logTooLarge(full, size, maxBytes);
        return std::nullopt;
    }
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
        log("FileUtils: cannot open \"%s\" for reading", full.c_str());
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];  // bytes per read call
    std::size_t got = 0;
    // The bound holds while reading too: the file may have grown since its size was taken.
    while (text.size() <= maxBytes && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so ferror tells them apart, and it must be
    // asked before the file is closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        log("FileUtils: read error in \"%s\"", full.c_str());
        return std::nullopt;
    }
    // The loop may overshoot by at most one buffer: with a limit of 100 and a file grown to 200 KB
    // it stops after the first 64 KB and lands here. Exactly 100 bytes is accepted.
    if (text.size() > maxBytes) {
        logTooLarge(full, text.size(), maxBytes);
        return std::nullopt;
    }
    return text;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string folder = absoluteFolder(dir);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writable = std::move(folder);
}

std::string FileUtils::getWritablePath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_writable;
}

bool FileUtils::createWritableFolder() {
    const std::string folder = getWritablePath();
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    // A second error code, so that ec still holds the reason from create_directories for the log
    // line.
    std::error_code check;
    if (std::filesystem::is_directory(folder, check)) {
        log("FileUtils: created the writable folder \"%s\"", folder.c_str());
        return true;
    }
    const std::string why = ec ? ec.message() : std::string("a file stands in its way");
    log("FileUtils: cannot create the writable folder \"%s\" (%s): progress and settings will not be saved this run",
        folder.c_str(), why.c_str());
    return false;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    if (path.empty()) {
        log("FileUtils: write to an empty path ignored");
        return false;
    }
    // Not synced: true means the system took the bytes, not that they would survive a power loss.
    return writeWhole(text, writableFull(path), false);
}

bool FileUtils::writeStringDurably(const std::string& text, const std::string& path) {
    if (path.empty()) {
        log("FileUtils: write to an empty path ignored");
        return false;
    }
    std::string full = writableFull(path);
    if (!writeWhole(text, full, true)) return false;
    // The file's own sync does not cover its folder entry, which matters when the file is new.
    syncFolder(parentFolder(full));
    return true;
}

void FileUtils::syncFolderOf(const std::string& path) { syncFolder(parentFolder(writableFull(path))); }

bool FileUtils::writeStringAtomically(const std::string& text, const std::string& path) {
    if (path.empty()) {
        log("FileUtils: write to an empty path ignored");
        return false;
    }
    std::string full = writableFull(path);
    // Next to the target, hence normally on the same file system, which rename requires.
    std::string tmp = full + ".tmp";
    // Synced before the rename; otherwise a crash could leave the new name on contents that never
    // reached the disk. A successful call passes the hook as Write, Sync, Rename, Sync.
    if (!writeWhole(text, tmp, true)) {
        removeFile(tmp);
        return false;
    }
    if (!renameFile(tmp, full)) {
        removeFile(tmp);
        return false;
    }
    syncFolder(parentFolder(full));
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    std::string a = writableFull(from), b = writableFull(to);
    passStep(IoStep::Rename);
    // Tests the names as given, because an empty one has already resolved to the writable folder
    // itself.
    if (from.empty() || to.empty() || std::rename(a.c_str(), b.c_str()) != 0) {
        log("FileUtils: cannot rename \"%s\" to \"%s\"", a.c_str(), b.c_str());
        return false;
    }
    return true;
}

// False also for a file that was not there, and without a log line. The hook is passed before the
// outcome is known.
bool FileUtils::removeFile(const std::string& path) {
    if (path.empty()) return false;
    std::string full = writableFull(path);
    passStep(IoStep::Remove);
    return std::remove(full.c_str()) == 0;
}

}  // namespace eng
