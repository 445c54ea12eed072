/*
 * Keeps typed settings in a map and saves them as one escaped text file. Getters and setters both
 * go through find, which loads the map from the backend on first use; a changed value only sets
 * dirty_. A store outside the save journal saves through saveNow, while the process-wide one is
 * asked by the journal for pendingFile and told the result through noteSaved. The corrupt mark set
 * by load travels with the file to be written, so the damaged file is moved aside before it is
 * replaced.
 */
#include "engine/settings_store.h"

#include <atomic>
#include <charconv>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/save_journal.h"

namespace eng {

namespace {
constexpr std::string_view kHeader = "tilecore-settings 1";
constexpr std::string_view kEnd = "end";

// Leaves no raw tab or line feed in a field, so decode can split on them: the three bytes a, tab,
// b become the four a, backslash, t, b.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

template <class Int>
std::optional<Int> parseInt(std::string_view text) {
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the
    // end check refuses it. Out-of-range numbers are reported in ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Empty parts are kept, so n separators give n + 1 parts. An empty string value leaves a line
// ending in a tab, which still splits into three fields. The parts are views and must not outlive
// the text.
std::vector<std::string_view> split(std::string_view line, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == sep) {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}
}  // namespace

bool MemorySettingsBackend::save(const SettingsMap& values) {
    if (failing_) return false;
    stored_ = values;
    ++saves_;
    return true;
}

// A single int key volume holding 7 gives the header line, then i, tab, volume, tab, 7, then end,
// tab, 1.
std::string FileSettingsBackend::encode(const SettingsMap& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<bool>(value)) out += "b\t";
        else if (std::holds_alternative<int32_t>(value)) out += "i\t";
        else out += "s\t";
        appendEscaped(out, key);
        out += '\t';
        if (const bool* b = std::get_if<bool>(&value)) out += *b ? '1' : '0';
        else if (const int32_t* i = std::get_if<int32_t>(&value)) out += std::to_string(*i);
        else appendEscaped(out, std::get<std::string>(value));
        out += '\n';
    }
    out += kEnd;
    out += '\t';
    out += std::to_string(values.size());
    out += '\n';
    return out;
}

// All or nothing: one bad line discards the whole text, so load never starts from part of the
// settings.
std::optional<SettingsMap> FileSettingsBackend::decode(std::string_view text) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    // The final line feed is cut off first; left in, it would add an empty last line where the end
    // line is expected.
    std::vector<std::string_view> lines = split(text.substr(0, text.size() - 1), '\n');
    if (lines.size() < 2 || lines.front() != kHeader) return std::nullopt;
    SettingsMap values;
    for (std::size_t n = 1; n + 1 < lines.size(); ++n) {
        std::vector<std::string_view> f = split(lines[n], '\t');
        if (f.size() != 3 || f[0].size() != 1) return std::nullopt;
        std::optional<std::string> key = unescape(f[1]);
        if (!key || key->empty() || values.count(*key)) return std::nullopt;
        switch (f[0][0]) {
            case 'b':
                if (f[2] != "0" && f[2] != "1") return std::nullopt;
                values.emplace(std::move(*key), f[2] == "1");
                break;
            case 'i': {
                std::optional<int32_t> v = parseInt<int32_t>(f[2]);
                if (!v) return std::nullopt;
                values.emplace(std::move(*key), *v);
                break;
            }
            case 's': {
                std::optional<std::string> v = unescape(f[2]);
                if (!v) return std::nullopt;
                values.emplace(std::move(*key), std::move(*v));
                break;
            }
            default: return std::nullopt;
        }
    }
    std::vector<std::string_view> end = split(lines.back(), '\t');
    if (end.size() != 2 || end[0] != kEnd) return std::nullopt;
    std::optional<std::size_t> count = parseInt<std::size_t>(end[1]);
    // Catches lost lines: two entries followed by an end count of 3 are refused.
    if (!count || *count != values.size()) return std::nullopt;
    return values;
}

// The path is fixed at first use. A later change of the writable folder reaches only a new
// backend, which is why the reset hook makes one.
const std::string& FileSettingsBackend::resolvedPath() {
    if (path_.empty()) path_ = FileUtils::getWritablePath() + kFileName;
    return path_;
}

SettingsMap FileSettingsBackend::load() {
    const std::string& path = resolvedPath();
    SaveJournal::recover();
    corrupt_->store(false);
    if (!FileUtils::isFileExist(path)) return {};  // a first start
    std::optional<std::string> text = FileUtils::getStringFromFile(path, kMaxFileBytes);
    std::optional<SettingsMap> values = text ? decode(*text) : std::nullopt;
    if (!values) {
        log("SettingsStore: \"%s\" is corrupt; starting empty, kept until the next write", path.c_str());
        corrupt_->store(true);
        return {};
    }
    return std::move(*values);
}

bool FileSettingsBackend::save(const SettingsMap& values) { return write(resolvedPath(), *corrupt_, encode(values)); }

// The returned action shares ownership of the corrupt mark and reads it when it runs, so it still
// works after the backend is gone.
std::optional<CommitFile> FileSettingsBackend::commitFile(const SettingsMap& values) {
    // The save writer replaces the file: it gets the path and the corrupt mark, not the backend.
    return CommitFile{resolvedPath(), encode(values),
                      [path = resolvedPath(), corrupt = corrupt_](const std::string& text) {
                          return write(path, *corrupt, text);
                      }};
}

bool FileSettingsBackend::write(const std::string& path, std::atomic<bool>& corrupt, const std::string& text) {
    // The rename must come first, or the new file would replace the damaged one. exchange clears
    // the mark in the same step, so later saves do not move a good file aside.
    if (corrupt.exchange(false)) FileUtils::renameFile(path, path + kCorruptSuffix);
    return FileUtils::writeStringAtomically(text, path);
}

SettingsStore& SettingsStore::instance() {
    // Allocated and never deleted, so the captured s stays valid for the journal and the reset
    // hook.
    static SettingsStore* store = [] {
        auto* s = new SettingsStore(std::make_unique<FileSettingsBackend>());
        s->journalSource_ = SaveJournal::addSource({[s] { return s->pendingFile(); }, [s](bool ok) { s->noteSaved(ok); }});
        Director::instance().addResetHook([s] { s->setBackend(std::make_unique<FileSettingsBackend>()); });
        return s;
    }();
    return *store;
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend) { setBackend(std::move(backend)); }

SettingsStore::~SettingsStore() {
    if (journalSource_) SaveJournal::flush();
    else saveNow();
}

// The constructor comes through here too; with no backend yet and dirty_ false, saveNow then
// returns at once.
void SettingsStore::setBackend(std::unique_ptr<SettingsBackend> backend) {
    // The old backend's file is on disk before it goes.
    if (journalSource_) SaveJournal::flush();
    else saveNow();
    backend_ = backend ? std::move(backend) : std::make_unique<MemorySettingsBackend>();
    values_.clear();
    loaded_ = false;
    dirty_ = false;
    saveFailing_ = false;
}

const SettingsValue* SettingsStore::find(const std::string& key) {
    if (!loaded_) {
        values_ = backend_->load();
        loaded_ = true;
    }
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool SettingsStore::getBool(const std::string& key, bool fallback) {
    const SettingsValue* v = find(key);
    const bool* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : fallback;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t fallback) {
    const SettingsValue* v = find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : fallback;
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) {
    const SettingsValue* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : fallback;
}

bool SettingsStore::has(const std::string& key) { return find(key) != nullptr; }

void SettingsStore::setBool(const std::string& key, bool value) { write(key, value); }
void SettingsStore::setInt(const std::string& key, int32_t value) { write(key, value); }
void SettingsStore::setString(const std::string& key, const std::string& value) { write(key, value); }

void SettingsStore::write(const std::string& key, SettingsValue value) {
    if (key.empty()) {
        log("SettingsStore: write with an empty key ignored");
        return;
    }
    // This lookup also forces the load; writing into an unloaded map would let the later load
    // overwrite the change.
    const SettingsValue* old = find(key);
    // Variant equality compares the type as well, so true written over an int 1 counts as a
    // change.
    if (old && *old == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
}

void SettingsStore::flush() {
    if (journalSource_) SaveJournal::commitPending();
    else saveNow();
}

std::optional<CommitFile> SettingsStore::pendingFile() {
    if (!dirty_ || !backend_) return std::nullopt;
    std::optional<CommitFile> file = backend_->commitFile(values_);
    // saveNow does nothing once dirty_ is false, so the flag may only be cleared after it.
    if (!file) saveNow();
    dirty_ = false;
    return file;
}

void SettingsStore::saveNow() {
    if (!dirty_ || !backend_) return;
    // Cleared even if the save then fails; the next change saves the whole map and so carries the
    // failed values along.
    dirty_ = false;
    noteSaved(backend_->save(values_));
}

// Logs only on the step from working to failing: fail, fail, succeed, fail gives two lines.
void SettingsStore::noteSaved(bool ok) {
    if (ok) {
        saveFailing_ = false;
    } else if (!saveFailing_) {
        saveFailing_ = true;
        log("SettingsStore: cannot save the settings; values are kept for this run only");
    }
}

}  // namespace eng
