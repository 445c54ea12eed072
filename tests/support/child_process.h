// Part of a test run in a forked child and ended with SIGKILL at a moment the child chooses, the
// way a phone ends a process: no destructors, no teardown, no write after the signal.
//
// A child forked from a process with other threads (the Java VM's) may block for ever on a lock
// one of them held at the fork; runChild gives up on such a child after a patience, and
// runChildPatiently and runAndKillChild run it again.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>

namespace test {

// Called by the child when it wants to be killed: tells the parent, then waits for the signal.
using KillPoint = std::function<void()>;

enum class ChildEnd { Killed, Ended, Stuck };

// Waits for `fd` to be readable; false when `patienceSeconds` (negative: no limit) pass first.
inline bool waitReadable(int fd, int patienceSeconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(patienceSeconds);
    for (;;) {
        int waitMs = -1;
        if (patienceSeconds >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            waitMs = static_cast<int>(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, waitMs);
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return true;  // the read that follows reports it
    }
}

// Runs `body` in a child process and kills the child once the body reaches its kill point:
// Killed then; Ended when it could not be started or ended (or crashed) before reaching it; Stuck
// when it did neither within `patienceSeconds` (negative: no limit). The parent's own state is left
// as it was.
inline ChildEnd runChild(const std::function<void(const KillPoint&)>& body, int patienceSeconds) {
    int fds[2];
    if (::pipe(fds) != 0) return ChildEnd::Ended;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return ChildEnd::Ended;
    }
    if (child == 0) {
        ::close(fds[0]);
        const int readyFd = fds[1];
        body([readyFd] {
            const char ready = 1;
            (void)!::write(readyFd, &ready, 1);
            for (;;) ::pause();
        });
        ::_exit(1);
    }
    ::close(fds[1]);
    char ready = 0;
    ssize_t got = 0;
    const bool answered = waitReadable(fds[0], patienceSeconds);
    if (answered) {
        do got = ::read(fds[0], &ready, 1);
        while (got < 0 && errno == EINTR);
    }
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!answered) return ChildEnd::Stuck;
    return got == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? ChildEnd::Killed : ChildEnd::Ended;
}

// A child normally ends in well under a second; one stuck on a lock taken at the fork is run
// again.
inline constexpr int kChildPatienceSeconds = 60;
inline constexpr int kChildTries = 3;

// runChild, run again while the child gets stuck, at most kChildTries times.
inline ChildEnd runChildPatiently(const std::function<void(const KillPoint&)>& body) {
    ChildEnd end = ChildEnd::Stuck;
    for (int tries = 0; end == ChildEnd::Stuck && tries < kChildTries; ++tries) end = runChild(body, kChildPatienceSeconds);
    return end;
}

// True when the child was killed at its kill point; false when it could not be started or ended
// (or crashed) before reaching it, or got stuck every time.
inline bool runAndKillChild(const std::function<void(const KillPoint&)>& body) {
    return runChildPatiently(body) == ChildEnd::Killed;
}

}  // namespace test
