#include "engine/save_journal.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {

constexpr std::string_view kHeader = "tilecore-journal 1\n";
constexpr std::string_view kFileTag = "file ";
constexpr std::string_view kEndTag = "end ";
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr int kChecksumDigits = 16;  // hex digits of 64 bits

struct State {
    std::map<int, SaveJournal::Source> sources;
    int nextId = 1;
    bool hooked = false;
    bool recovered = false;
    // The files of a journal still on disk (a replace failed): every later commit holds them too.
    std::vector<CommitFile> leftOver;
    bool journalLeft = false;
};

State& state() {
    static State* s = [] {
        auto* created = new State();
        // A new start on the folder reads the journal again.
        Director::instance().addResetHook([created] {
            created->recovered = false;
            created->leftOver.clear();
            created->journalLeft = false;
        });
        return created;
    }();
    return *s;
}

uint64_t checksum(std::string_view bytes) {
    uint64_t h = kFnvOffset;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= kFnvPrime;
    }
    return h;
}

std::string hex(uint64_t value) {
    char buf[kChecksumDigits + 1];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

std::string journalPath() { return FileUtils::getWritablePath() + SaveJournal::kFileName; }

std::string relativeToWritable(const std::string& path) {
    const std::string folder = FileUtils::getWritablePath();
    return path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
}

// Reads "COUNT " or "COUNT\n" at `at`, moving past it.
std::optional<std::size_t> readCount(std::string_view text, std::size_t& at, char end) {
    std::size_t value = 0;
    auto [stop, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec != std::errc() || stop == text.data() + at || stop == text.data() + text.size() || *stop != end)
        return std::nullopt;
    at = static_cast<std::size_t>(stop - text.data()) + 1;
    return value;
}

bool replaceFile(const CommitFile& file) {
    return file.replace ? file.replace(file.text) : FileUtils::writeStringAtomically(file.text, file.path);
}

// A journal names only files of the writable folder, by a relative path that stays inside it.
bool staysInside(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
        start = slash + 1;
    }
    return true;
}

void removeJournal() {
    FileUtils::removeFile(journalPath());
    FileUtils::syncFolderOf(journalPath());
}

}  // namespace

std::string SaveJournal::encode(const std::vector<CommitFile>& files) {
    std::string out(kHeader);
    for (const CommitFile& f : files) {
        const std::string path = relativeToWritable(f.path);
        out += kFileTag;
        out += std::to_string(path.size());
        out += ' ';
        out += std::to_string(f.text.size());
        out += '\n';
        out += path;
        out += f.text;
        out += '\n';
    }
    const uint64_t sum = checksum(out);
    out += kEndTag;
    out += std::to_string(files.size());
    out += ' ';
    out += hex(sum);
    out += '\n';
    return out;
}

std::optional<std::vector<CommitFile>> SaveJournal::decode(std::string_view text) {
    if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
    std::vector<CommitFile> files;
    std::size_t at = kHeader.size();
    while (text.substr(at, kFileTag.size()) == kFileTag) {
        at += kFileTag.size();
        std::optional<std::size_t> pathBytes = readCount(text, at, ' ');
        std::optional<std::size_t> textBytes = pathBytes ? readCount(text, at, '\n') : std::nullopt;
        if (!textBytes || *pathBytes == 0 || text.size() - at < *pathBytes + *textBytes + 1) return std::nullopt;
        CommitFile f;
        f.path = std::string(text.substr(at, *pathBytes));
        f.text = std::string(text.substr(at + *pathBytes, *textBytes));
        at += *pathBytes + *textBytes;
        if (text[at++] != '\n') return std::nullopt;
        files.push_back(std::move(f));
    }
    const std::string_view body = text.substr(0, at);
    if (text.substr(at, kEndTag.size()) != kEndTag) return std::nullopt;
    at += kEndTag.size();
    std::optional<std::size_t> count = readCount(text, at, ' ');
    if (!count || *count != files.size() || text.substr(at) != hex(checksum(body)) + "\n") return std::nullopt;
    return files;
}

int SaveJournal::addSource(Source source) {
    State& s = state();
    if (!s.hooked) {
        s.hooked = true;
        Director::instance().addFrameEndHook([] { commitPending(); });
    }
    const int id = s.nextId++;
    s.sources.emplace(id, std::move(source));
    return id;
}

void SaveJournal::removeSource(int id) { state().sources.erase(id); }

void SaveJournal::commitPending() {
    State& s = state();
    std::vector<CommitFile> files;
    std::vector<int> owners;
    for (auto& [id, source] : s.sources) {
        if (std::optional<CommitFile> f = source.pending()) {
            files.push_back(std::move(*f));
            owners.push_back(id);
        }
    }
    if (files.empty() && !s.journalLeft) return;
    const bool ok = commit(files);
    for (int id : owners) {
        auto it = s.sources.find(id);
        if (it != s.sources.end() && it->second.done) it->second.done(ok);
    }
}

bool SaveJournal::commit(const std::vector<CommitFile>& files) {
    recover();
    State& s = state();
    std::vector<CommitFile> all = files;
    for (const CommitFile& old : s.leftOver) {
        bool superseded = false;
        for (const CommitFile& f : files) superseded = superseded || relativeToWritable(f.path) == relativeToWritable(old.path);
        if (!superseded) all.push_back(old);
    }
    if (all.empty()) return true;
    if (all.size() == 1 && !s.journalLeft) return replaceFile(all.front());

    const std::string path = journalPath();
    if (!FileUtils::writeStringDurably(encode(all), path)) {
        log("SaveJournal: cannot write \"%s\"; the commit of %zu files waits for the next one", path.c_str(),
            all.size());
        s.journalLeft = true;
        s.leftOver = std::move(all);
        for (CommitFile& f : s.leftOver) f.replace = nullptr;
        return false;
    }
    bool replaced = true;
    for (const CommitFile& f : all) replaced = replaceFile(f) && replaced;
    if (!replaced) {
        log("SaveJournal: a file of the commit was not replaced; \"%s\" is kept for the next commit or start",
            path.c_str());
        s.journalLeft = true;
        s.leftOver = std::move(all);
        for (CommitFile& f : s.leftOver) f.replace = nullptr;
        return false;
    }
    // The renames reach the disk before the journal that would redo them goes.
    FileUtils::syncFolderOf(path);
    removeJournal();
    s.journalLeft = false;
    s.leftOver.clear();
    return true;
}

void SaveJournal::recover() {
    State& s = state();
    if (s.recovered) return;
    s.recovered = true;
    const std::string path = journalPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::optional<std::string> text = FileUtils::getStringFromFile(path, kMaxBytes);
    std::optional<std::vector<CommitFile>> files = text ? decode(*text) : std::nullopt;
    for (std::size_t i = 0; files && i < files->size(); ++i)
        if (!staysInside((*files)[i].path)) files.reset();
    if (!files) {
        log("SaveJournal: \"%s\" is torn; its commit never happened, discarded", path.c_str());
        removeJournal();
        return;
    }
    bool replaced = true;
    for (const CommitFile& f : *files) replaced = FileUtils::writeStringAtomically(f.text, f.path) && replaced;
    if (!replaced) {
        log("SaveJournal: cannot apply \"%s\"; kept for the next commit or start", path.c_str());
        s.journalLeft = true;
        s.leftOver = std::move(*files);
        return;
    }
    log("SaveJournal: applied the commit of %zu files that the last run left", files->size());
    removeJournal();
}

}  // namespace eng
