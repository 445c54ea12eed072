// Part of a test run in a forked child and ended with SIGKILL at a moment the child chooses, the
// way a phone ends a process: no destructors, no teardown, no write after the signal.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace test {

// Called by the child when it wants to be killed: tells the parent, then waits for the signal.
using KillPoint = std::function<void()>;

// Runs `body` in a child process and kills the child once the body reaches its kill point.
// True when the child was killed there; false when it could not be started or ended (or
// crashed) before reaching it. The parent's own state is left as it was.
inline bool runAndKillChild(const std::function<void(const KillPoint&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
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
    do got = ::read(fds[0], &ready, 1);
    while (got < 0 && errno == EINTR);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return got == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace test
