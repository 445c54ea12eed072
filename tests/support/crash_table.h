// A grant killed at every step it makes on disk: the child that runs it is stopped at its first
// write, sync, rename or remove, then at its second, and so on, until one run ends unkilled. Each
// run starts from the folder as it stood, and what a restart reads of it is taken in a fresh
// child, so neither the runs nor the readings leave anything behind in the test process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/save_journal.h"
#include "support/child_process.h"

namespace test {

struct CrashTable {
    std::string before;              // read after the preparation, before the grant
    std::string after;               // read after the unkilled run
    std::vector<std::string> killed;  // read after the kill at step 1, 2, ...
};

namespace crashtable {

using Folder = std::map<std::string, std::string>;

inline Folder snapshot(const std::filesystem::path& dir) {
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

inline void restore(const std::filesystem::path& dir, const Folder& files) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
}

// `read` in a child that starts again on the folder as it stands: a director reset (whose own
// writes are undone), then `read`, whose answer comes back through a pipe. Nothing when the child
// got stuck.
inline std::optional<std::string> readAfterRestart(const std::filesystem::path& dir,
                                                   const std::function<std::string()>& read) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const Folder onDisk = snapshot(dir);
        eng::Director::instance().reset();
        restore(dir, onDisk);
        eng::FileUtils::setWritablePath(dir.string());
        const std::string text = read();
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    bool stuck = false;
    for (;;) {
        if (!waitReadable(fds[0], kChildPatienceSeconds)) {
            stuck = true;
            break;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (stuck) return std::nullopt;
    return text;
}

}  // namespace crashtable

// `prepare` and `grant` run in the child: the preparation's changes are committed before the
// counting starts, and the grant is followed by the commit its frame's end would make. The save
// writer writes through, so every commit's steps happen, on the writer, before the main thread
// goes on: the k-th step is the same one in every run, and a kill there stops the writer in it. The
// process's own folder is left as it was. Stops after `maxSteps` kills.
inline CrashTable crashAtEveryStep(const std::filesystem::path& dir, const std::function<void()>& prepare,
                                   const std::function<void()>& grant, const std::function<std::string()>& read,
                                   int maxSteps = 200) {
    eng::SaveJournal::flush();
    const crashtable::Folder start = crashtable::snapshot(dir);
    CrashTable table;
    for (int k = 0; k <= maxSteps; ++k) {
        auto body = [&](const KillPoint& killHere) {
            eng::SaveJournal::setWriteThrough(true);
            prepare();
            eng::SaveJournal::flush();
            if (k == 0) killHere();
            std::atomic<int> steps = 0;  // counted on the writer's thread
            eng::FileUtils::setIoStepHook([&](eng::IoStep) {
                if (++steps == k) killHere();
            });
            grant();
            eng::SaveJournal::flush();
        };
        ChildEnd end = ChildEnd::Stuck;
        std::optional<std::string> seen;
        for (int attempt = 0; attempt < kChildTries && !seen; ++attempt) {
            end = runChild(body, kChildPatienceSeconds);
            if (end != ChildEnd::Stuck) seen = crashtable::readAfterRestart(dir, read);
            crashtable::restore(dir, start);
        }
        if (!seen) {
            ADD_FAILURE() << "the child of step " << k << " got stuck " << kChildTries << " times";
            break;
        }
        if (k == 0) table.before = *seen;
        else if (end == ChildEnd::Killed) table.killed.push_back(*seen);
        else {
            table.after = *seen;
            break;
        }
    }
    return table;
}

}  // namespace test
