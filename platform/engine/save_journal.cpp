#include "engine/save_journal.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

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

// The main thread's side. `leftOver` and `journalLeft` belong to the writer while it runs; the main
// thread touches them only while the writer is idle (recover, a reset).
struct State {
    std::map<int, SaveJournal::Source> sources;
    int nextId = 1;
    bool hooked = false;
    bool recovered = false;
    bool writeThrough = false;
    // The files of a journal still on disk (a replace failed): every later commit holds them too.
    std::vector<CommitFile> leftOver;
    bool journalLeft = false;
    // Calls waiting for the hand-over numbered `ticket` to be written, oldest first.
    struct AfterWrite {
        uint64_t ticket;
        std::function<void()> then;
    };
    std::deque<AfterWrite> afterWrites;
    // The writer's change count when the main thread last took its answers, and when it last
    // asked whether a journal left on disk waits for a retry (and the answer): a frame's end
    // takes the writer's lock only when something changed.
    uint64_t deliveredAt = ~uint64_t{0};
    uint64_t retryAskedAt = ~uint64_t{0};
    bool retryWanted = false;
};

// One commit for the writer: the files of every hand-over it holds, the newest contents of each.
struct Job {
    std::string folder;  // the writable folder at the hand-over; relative paths are inside it
    std::vector<CommitFile> files;
    std::vector<int> owners;  // the sources whose done() follows
    uint64_t ticket = 0;      // the newest hand-over it holds
};

struct Answer {
    std::vector<int> owners;
    bool ok;
};

// What the main thread and the writer share, all under `mutex`.
struct Writer {
    std::mutex mutex;
    std::condition_variable wake;  // a job waits
    std::condition_variable idle;  // a job was written
    std::optional<Job> waiting;    // handed over, not yet taken: the next hand-over joins it
    bool busy = false;
    bool started = false;
    uint64_t handed = 0;   // hand-overs so far
    uint64_t written = 0;  // the newest hand-over written
    bool lastOk = true;
    bool journalLeft = false;  // the writer's journalLeft after its last job
    std::vector<Answer> answers;
    // Moves, under `mutex`, after every change of the fields above; read without the lock.
    std::atomic<uint64_t> changes{0};
    std::thread thread;
    const Writer* parent = nullptr;  // in a forked child: the writer it took over from, kept reachable

    bool isIdle() const { return !waiting && !busy; }
    void changed() { changes.fetch_add(1, std::memory_order_release); }
};

Writer* g_writer = nullptr;

// A fork copies only the forking thread. It waits until the writer has nothing in hand, so the
// child finds every commit either written or not begun, and holds the lock across the fork.
void onForkPrepare() {
    std::unique_lock<std::mutex> lock(g_writer->mutex);
    g_writer->idle.wait(lock, [] { return g_writer->isIdle(); });
    lock.release();
}

void onForkParent() { g_writer->mutex.unlock(); }

// The child has no writer thread: a fresh writer, started by its first commit, takes over the
// counts. The old one is left alone; its lock and its thread are the parent's.
void onForkChild() {
    const Writer* old = g_writer;
    auto* fresh = new Writer();
    fresh->handed = old->handed;
    fresh->written = old->written;
    fresh->lastOk = old->lastOk;
    fresh->journalLeft = old->journalLeft;
    fresh->answers = old->answers;
    fresh->changes.store(old->changes.load() + 1);
    fresh->parent = old;
    g_writer = fresh;
}

// Never destroyed: the writer thread waits on it until the process ends.
Writer& writer() {
    static const bool made = [] {
        g_writer = new Writer();
        ::pthread_atfork(onForkPrepare, onForkParent, onForkChild);
        return true;
    }();
    (void)made;
    return *g_writer;
}

State& state() {
    static State* s = [] {
        auto* created = new State();
        // A new start on the folder reads the journal again; what the old one handed over is on
        // disk first.
        Director::instance().addResetHook([created] {
            SaveJournal::flush();
            created->recovered = false;
            created->leftOver.clear();
            created->journalLeft = false;
            Writer& w = writer();
            std::lock_guard<std::mutex> lock(w.mutex);
            w.journalLeft = false;
            w.changed();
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

std::string relativeTo(const std::string& folder, const std::string& path) {
    return path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
}

std::string absoluteIn(const std::string& folder, const std::string& path) {
    return !path.empty() && path.front() == '/' ? path : folder + path;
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

void removeJournal(const std::string& path) {
    FileUtils::removeFile(path);
    FileUtils::syncFolderOf(path);
}

std::string encodeIn(const std::string& folder, const std::vector<CommitFile>& files) {
    std::string out(kHeader);
    for (const CommitFile& f : files) {
        const std::string path = relativeTo(folder, f.path);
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

bool replaceFile(const std::string& folder, const CommitFile& file) {
    return file.replace ? file.replace(file.text)
                        : FileUtils::writeStringAtomically(file.text, absoluteIn(folder, file.path));
}

// The steps of one commit (see the top of the header), with the files a failed commit left. Only
// the writer runs it.
bool writeCommit(const Job& job) {
    State& s = state();
    std::vector<CommitFile> all = job.files;
    for (const CommitFile& old : s.leftOver) {
        bool superseded = false;
        for (const CommitFile& f : job.files)
            superseded = superseded || relativeTo(job.folder, f.path) == relativeTo(job.folder, old.path);
        if (!superseded) all.push_back(old);
    }
    if (all.empty()) return true;
    if (all.size() == 1 && !s.journalLeft) return replaceFile(job.folder, all.front());

    const std::string path = job.folder + SaveJournal::kFileName;
    const auto keepForLater = [&] {
        s.journalLeft = true;
        s.leftOver = std::move(all);
        for (CommitFile& f : s.leftOver) {
            f.path = absoluteIn(job.folder, f.path);
            f.replace = nullptr;
        }
    };
    if (!FileUtils::writeStringDurably(encodeIn(job.folder, all), path)) {
        log("SaveJournal: cannot write \"%s\"; the commit of %zu files waits for the next one", path.c_str(),
            all.size());
        keepForLater();
        return false;
    }
    bool replaced = true;
    for (const CommitFile& f : all) replaced = replaceFile(job.folder, f) && replaced;
    if (!replaced) {
        log("SaveJournal: a file of the commit was not replaced; \"%s\" is kept for the next commit or start",
            path.c_str());
        keepForLater();
        return false;
    }
    // The renames reach the disk before the journal that would redo them goes.
    FileUtils::syncFolderOf(path);
    removeJournal(path);
    s.journalLeft = false;
    s.leftOver.clear();
    return true;
}

void runWriter(Writer* w) {
    std::unique_lock<std::mutex> lock(w->mutex);
    for (;;) {
        w->wake.wait(lock, [w] { return w->waiting.has_value(); });
        Job job = std::move(*w->waiting);
        w->waiting.reset();
        w->busy = true;
        lock.unlock();
        const bool ok = writeCommit(job);
        const bool left = state().journalLeft;
        const uint64_t ticket = job.ticket;
        std::vector<int> owners = std::move(job.owners);
        job = Job();  // the copies and their replace functions go before anyone hears of the end
        lock.lock();
        w->busy = false;
        w->written = ticket;
        w->lastOk = ok;
        w->journalLeft = left;
        if (!owners.empty()) w->answers.push_back({std::move(owners), ok});
        w->changed();
        w->idle.notify_all();
    }
}

// Gives `files` to the writer as one commit, joined to the one still waiting for it; the number of
// the hand-over.
uint64_t handOver(std::vector<CommitFile> files, const std::vector<int>& owners) {
    State& s = state();
    if (!s.recovered) SaveJournal::recover();
    const std::string folder = FileUtils::getWritablePath();
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    // A commit of another folder does not join: it is written first.
    if (w.waiting && w.waiting->folder != folder) w.idle.wait(lock, [&w] { return w.isIdle(); });
    if (!w.started) {
        w.started = true;
        w.thread = std::thread(runWriter, &w);
    }
    if (!w.waiting) {
        w.waiting.emplace();
        w.waiting->folder = folder;
    }
    Job& job = *w.waiting;
    for (CommitFile& f : files) {
        const std::string place = relativeTo(folder, f.path);
        auto same = std::find_if(job.files.begin(), job.files.end(),
                                 [&](const CommitFile& held) { return relativeTo(folder, held.path) == place; });
        if (same != job.files.end()) *same = std::move(f);
        else job.files.push_back(std::move(f));
    }
    for (int id : owners)
        if (std::find(job.owners.begin(), job.owners.end(), id) == job.owners.end()) job.owners.push_back(id);
    job.ticket = ++w.handed;
    w.changed();
    const uint64_t ticket = job.ticket;
    w.wake.notify_one();
    if (s.writeThrough) w.idle.wait(lock, [&w, ticket] { return w.written >= ticket; });
    return ticket;
}

void waitForIdle() {
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.idle.wait(lock, [&w] { return w.isIdle(); });
}

// The answers of the commits written so far, then the calls waiting for them; main thread.
void deliver() {
    State& s = state();
    Writer& w = writer();
    std::vector<Answer> answers;
    uint64_t written = 0;
    s.deliveredAt = w.changes.load(std::memory_order_acquire);
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        answers.swap(w.answers);
        written = w.written;
    }
    for (const Answer& a : answers) {
        for (int id : a.owners) {
            auto it = s.sources.find(id);
            if (it != s.sources.end() && it->second.done) it->second.done(a.ok);
        }
    }
    while (!s.afterWrites.empty() && s.afterWrites.front().ticket <= written) {
        std::function<void()> then = std::move(s.afterWrites.front().then);
        s.afterWrites.pop_front();
        then();
    }
}

}  // namespace

std::string SaveJournal::encode(const std::vector<CommitFile>& files) {
    return encodeIn(FileUtils::getWritablePath(), files);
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
        Director::instance().addFrameEndHook([] {
            State& st = state();
            if (!st.afterWrites.empty() || writer().changes.load(std::memory_order_acquire) != st.deliveredAt) deliver();
            commitPending();
        });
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
    if (files.empty()) {
        Writer& w = writer();
        const uint64_t changes = w.changes.load(std::memory_order_acquire);
        if (changes == s.retryAskedAt && !s.retryWanted) return;
        std::lock_guard<std::mutex> lock(w.mutex);
        // A journal a failed commit left is tried again, unless a commit on its way will.
        s.retryAskedAt = changes;
        s.retryWanted = w.journalLeft && !w.waiting;
        if (!s.retryWanted) return;
    }
    handOver(std::move(files), owners);
    if (s.writeThrough) deliver();
}

void SaveJournal::flush() {
    commitPending();
    waitUntilWritten();
}

void SaveJournal::waitUntilWritten() {
    waitForIdle();
    deliver();
}

void SaveJournal::whenWritten(std::function<void()> then) {
    if (!then) return;
    State& s = state();
    Writer& w = writer();
    uint64_t ticket = 0;
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        ticket = w.handed;
        now = s.afterWrites.empty() && w.written >= ticket && w.isIdle();
    }
    if (now) then();
    else s.afterWrites.push_back({ticket, std::move(then)});
}

bool SaveJournal::commit(const std::vector<CommitFile>& files) {
    const uint64_t ticket = handOver(files, {});
    Writer& w = writer();
    bool ok = true;
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        w.idle.wait(lock, [&w, ticket] { return w.written >= ticket && w.isIdle(); });
        ok = w.lastOk;
    }
    deliver();
    return ok;
}

void SaveJournal::setWriteThrough(bool on) { state().writeThrough = on; }

void SaveJournal::recover() {
    waitForIdle();
    State& s = state();
    if (s.recovered) return;
    s.recovered = true;
    const std::string folder = FileUtils::getWritablePath();
    const std::string path = folder + kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::optional<std::string> text = FileUtils::getStringFromFile(path, kMaxBytes);
    std::optional<std::vector<CommitFile>> files = text ? decode(*text) : std::nullopt;
    for (std::size_t i = 0; files && i < files->size(); ++i)
        if (!staysInside((*files)[i].path)) files.reset();
    if (!files) {
        log("SaveJournal: \"%s\" is torn; its commit never happened, discarded", path.c_str());
        removeJournal(path);
        return;
    }
    for (CommitFile& f : *files) f.path = absoluteIn(folder, f.path);
    bool replaced = true;
    for (const CommitFile& f : *files) replaced = FileUtils::writeStringAtomically(f.text, f.path) && replaced;
    if (!replaced) {
        log("SaveJournal: cannot apply \"%s\"; kept for the next commit or start", path.c_str());
        s.journalLeft = true;
        s.leftOver = std::move(*files);
        Writer& w = writer();
        std::lock_guard<std::mutex> lock(w.mutex);
        w.journalLeft = true;
        w.changed();
        return;
    }
    log("SaveJournal: applied the commit of %zu files that the last run left", files->size());
    removeJournal(path);
}

}  // namespace eng
