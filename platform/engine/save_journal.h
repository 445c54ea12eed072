// The commit of files that must change together: after a crash at any moment either every file
// of a commit holds its new contents or every one holds what it held before.
//
// A commit of one file is that file's atomic replacement. A commit of more files first writes
// the journal, kFileName in the writable folder, holding the complete new contents of every one,
// and syncs it; then replaces each file as it would be replaced alone; syncs the folder; and
// removes the journal. The journal is the commit point: once it is complete the commit happens,
// at the latest at the next start, which applies a complete journal (rewriting its files
// atomically) and discards a torn one (the commit never happened, the files were not touched).
//
// Journal format, bytes as they are:
//   "tilecore-journal 1\n"
//   per file: "file PATH_BYTES TEXT_BYTES\n", the path, the text, "\n"
//   "end FILE_COUNT CHECKSUM\n", CHECKSUM the 64-bit FNV-1a of every byte before "end", in 16
//   lower-case hex digits.
// A path inside the writable folder is kept relative to it, so the journal applies wherever the
// folder is. A start treats a journal that names a file outside the folder (an absolute path, a
// ".." part) as torn: the commits of the game name only the folder's own files.
//
// Stores that save files register as sources. At the end of every frame (and when a store is
// flushed, at a trip to the background, at teardown and before a director reset throws a store
// away) the changes every source has pending are committed together: whatever one frame changed
// lands whole or not at all.
//
// The writer: the disk steps run on one thread of their own, so no frame waits on the disk. The
// main thread takes every source's pending file (a complete copy of its new contents) and hands
// the lot over as one commit; the writer performs the commits one after another in the order they
// were handed over, each with the steps above. A commit handed over while the one before it still
// waits for the writer joins it: the two become one commit of the newest contents of every file of
// either, so a later save is never overtaken and a file of a later commit never lands without the
// other files of that commit. A replace function runs on the writer, so it holds copies of what it
// needs, never the main thread's state. The sources' answers (done) run on the main thread: at the
// first frame end after the writer has finished, or at a flush. Waits for the writer to finish: a
// flush (the trip to the background, teardown, a director reset), recover() (and so every read of
// the files, which goes through it first) and a synchronous commit(). The writer starts with the
// first commit, after the start's recover(). A fork (a test's child) waits until the writer is idle;
// the child starts a writer of its own when it first commits.
//
// Failures: a file that cannot be replaced leaves the journal on disk, and every later commit
// goes through a journal holding that commit's files as well, until one succeeds; the next start
// applies it otherwise. Each failure is one log line. Main thread only, except the writer itself.
//
// Decided here:
// - The commit point is the end of the frame, not each save: a grant, its claim and its stored
//   marks are all made within the frame of its tap or answer, so they commit as one without the
//   screens ordering their writes, and several saves of one frame cost one write. A grant that
//   spans frames writes itself complete (the claim with its reward) in its first frame.
// - The journal holds complete contents, not changes, so applying it twice changes nothing and
//   a start needs neither file to be intact. It is written only when two or more files change:
//   one file's atomic replacement is already all or nothing, so most frames cost no journal.
// - A start applies a journal with plain atomic writes; a file's own way of being replaced (the
//   save file's backup) is for the running game, and its older backup stays a complete state.
// - A kill after a frame's end may find its commit still with the writer; a start then finds the
//   files as they were before that commit, or (its journal complete) with all of it, never a part
//   of it. Only a flush promises the disk.
// - Write-through (tests that count the disk's steps or read the disk right after a frame): every
//   hand-over waits until the writer has written it, so each step happens at a known moment.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct CommitFile {
    std::string path;  // absolute, or relative to the writable folder
    std::string text;  // the complete new contents
    // How the file is replaced; empty: FileUtils::writeStringAtomically. A start applying a
    // journal always uses the atomic write.
    std::function<bool(const std::string& text)> replace;
};

class SaveJournal {
public:
    static constexpr const char* kFileName = "commit.journal";
    // Bytes; far above the files the game commits, so a longer journal is not one it wrote and is
    // discarded unread.
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

    // A store's part in the frame's commit: what its file becomes when it changed since its last
    // commit (nothing otherwise; a file once given is the writer's), and the answer once the
    // commit is over, on the main thread.
    struct Source {
        std::function<std::optional<CommitFile>()> pending;
        std::function<void(bool committed)> done;
    };
    // The first source also hooks the commit into the end of every frame. The id removes it.
    static int addSource(Source source);
    static void removeSource(int id);

    // Hands every source's pending file to the writer as one commit and returns; nothing when no
    // source has one.
    static void commitPending();
    // commitPending, then waits until the writer has written everything handed over, and delivers
    // the answers.
    static void flush();
    // Waits until the writer has written everything handed over, and delivers the answers.
    static void waitUntilWritten();
    // Runs `then` on the main thread once everything handed over so far is written: at once when
    // it is, otherwise at the first frame end or wait after that.
    static void whenWritten(std::function<void()> then);
    // Commits `files` together (see the top of this file) through the writer, and waits for it.
    // False when any file was not replaced.
    static bool commit(const std::vector<CommitFile>& files);
    // Every hand-over waits for its write; off until set. Kept across a director reset.
    static void setWriteThrough(bool on);

    // Waits for the writer, then applies a complete journal left in the writable folder and
    // discards a torn one, once after each Director::reset(); the stores call it before they read
    // their files.
    static void recover();

    static std::string encode(const std::vector<CommitFile>& files);
    // Nothing for a text that is not a complete journal.
    static std::optional<std::vector<CommitFile>> decode(std::string_view text);
};

}  // namespace eng
