// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/UrlLauncherXdg.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QUrl>

extern char** environ;

namespace
{
// The launcher answers a missing handler or a failed start at once; one that runs this long has
// started the handler in its own foreground.
constexpr int kAnswerWaitMs = 3000;
constexpr int kPollMs = 20;

/** Starts "xdg-open url" in a session of its own, with nothing to read; -1 when it cannot start. */
pid_t startLauncher(const QByteArray& url)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The handler is an application of its own: the calling thread's blocked signals and a
    // terminal's Ctrl+C meant for this program are not its business.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    QByteArray program("xdg-open");
    QByteArray argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

void sleepMs(int ms)
{
    const timespec step {0, static_cast<long>(ms) * 1000000L};
    ::nanosleep(&step, nullptr);
}
} // namespace

std::unique_ptr<AbstractUrlLauncher> AbstractUrlLauncher::create()
{
    return std::make_unique<UrlLauncherXdg>();
}

bool UrlLauncherXdg::open(const QUrl& url, Outcome outcome) const
{
    const pid_t pid = startLauncher(url.toEncoded());
    if (pid < 0) {
        return false;
    }
    // The caller serves the user (the page's call holds the main thread when the page waits for
    // it): the launcher's answer is awaited here, never there.
    std::thread([pid, outcome = std::move(outcome)]() {
        bool opened = true;
        bool ended = false;
        for (int waited = 0; waited < kAnswerWaitMs && !ended; waited += kPollMs) {
            int status = 0;
            const pid_t result = ::waitpid(pid, &status, WNOHANG);
            if (result == pid) {
                opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                ended = true;
            } else if (result < 0 && errno != EINTR) {
                opened = false;
                ended = true;
            } else {
                sleepMs(kPollMs);
            }
        }
        if (outcome) {
            outcome(opened);
        }
        // Still running: it has the handler open, and is collected when it ends.
        while (!ended && ::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
