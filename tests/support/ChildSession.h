#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

#include "app/Session.h"

namespace Game::Testing {

// A whole game in a child process, its trace written to a pipe as it happens.
struct ChildSession {
    pid_t pid = -1;
    int out = -1;  // the read end of the trace
};

// `inChild` runs first in the child, to close what the child must not hold (other children's pipes).
inline ChildSession SpawnTracedSession(SessionOptions o, const std::function<void()>& inChild = {}) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("test: cannot make a pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("test: cannot fork");
    if (pid == 0) {
        if (inChild) inChild();
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        o.trace = kStdoutName;
        int rc = 3;
        try {
            rc = RunSession(o);
        } catch (...) {
        }
        std::fflush(nullptr);
        _exit(rc);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

}  // namespace Game::Testing
