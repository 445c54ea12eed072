#include "engine/file_utils.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/log.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::string g_assetRoot = "assets/";
std::string g_writable = "/tmp/";

std::string withSlash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string writableFull(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return FileUtils::getWritablePath() + path;
}
}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_assetRoot = withSlash(dir);
}

const std::string& FileUtils::getAssetRoot() { return g_assetRoot; }

std::string FileUtils::fullPathForFilename(const std::string& path) {
    if (path.empty()) return {};
    if (path[0] == '/') return path;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_assetRoot + path;
}

bool FileUtils::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(fullPathForFilename(path), ec);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(fullPathForFilename(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writable = withSlash(dir);
}

std::string FileUtils::getWritablePath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_writable;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    std::string full = writableFull(path);
    FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot open %s for writing", full.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool FileUtils::writeStringAtomically(const std::string& text, const std::string& path) {
    std::string full = writableFull(path);
    std::string tmp = full + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("FileUtils: cannot open %s for writing", tmp.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    return renameFile(tmp, full);
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    std::string a = writableFull(from), b = writableFull(to);
    if (std::rename(a.c_str(), b.c_str()) != 0) {
        log("FileUtils: cannot rename %s to %s", a.c_str(), b.c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    std::string full = writableFull(path);
    return std::remove(full.c_str()) == 0;
}

}  // namespace eng
