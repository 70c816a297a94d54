// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/UrlLauncherXdg.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include <QByteArray>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "platform/sysio/linux/SystemCalls.h"

extern char** environ;

namespace
{
// The launcher answers a missing handler or a failed start at once; one that runs this long has
// started the handler in its own foreground.
constexpr int kAnswerWaitMs = 3000;
// Where the kernel cannot tell a process's end through a descriptor, it is looked for this often.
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

/**
 * Watches one started launcher on the watching thread: tells its outcome once, when it ends or
 * when it has run long enough to count as open, and collects it when it ends. Deleting it (with
 * the watching thread) drops an outcome not yet told and leaves the launcher to end on its own.
 */
class LaunchWatch : public QObject
{
public:
    LaunchWatch(pid_t pid, AbstractUrlLauncher::Outcome outcome, QObject* parent)
        : QObject(parent)
        , m_pid(pid)
        , m_outcome(std::move(outcome))
    {
        auto* answerTimer = new QTimer(this);
        answerTimer->setSingleShot(true);
        connect(answerTimer, &QTimer::timeout, this, [this]() { tell(true); });
        answerTimer->start(kAnswerWaitMs);
        // A descriptor of the process becomes readable when it ends, so nothing runs until then.
        m_processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (m_processFd >= 0) {
            ::fcntl(m_processFd, F_SETFD, FD_CLOEXEC);
            m_notifier = new QSocketNotifier(m_processFd, QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &LaunchWatch::collect);
        } else {
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, &LaunchWatch::collect);
            poll->start(kPollMs);
        }
    }

    ~LaunchWatch() override
    {
        delete m_notifier;
        if (m_processFd >= 0) {
            ::close(m_processFd);
        }
    }

    LaunchWatch(const LaunchWatch&) = delete;
    LaunchWatch& operator=(const LaunchWatch&) = delete;

private:
    void collect()
    {
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno == EINTR)) {
            return;
        }
        tell(result == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (m_notifier) {
            m_notifier->setEnabled(false);
        }
        deleteLater();
    }

    void tell(bool opened)
    {
        AbstractUrlLauncher::Outcome outcome = std::exchange(m_outcome, nullptr);
        if (outcome) {
            outcome(opened);
        }
    }

    pid_t m_pid;
    AbstractUrlLauncher::Outcome m_outcome;
    int m_processFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

/**
 * The thread on which launchers are watched. Launches and the request to stop are handed to it
 * through a standard mutex and a pipe that wakes it, never through another thread's calls into
 * its Qt objects: everything Qt of the watching lives and dies on this thread.
 */
class WatchThread : public QThread
{
public:
    WatchThread()
    {
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_wake[0] = m_wake[1] = -1;
        }
        setObjectName(QStringLiteral("UrlLauncherXdg"));
    }

    ~WatchThread() override
    {
        stop();
        for (const int fd : m_wake) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    WatchThread(const WatchThread&) = delete;
    WatchThread& operator=(const WatchThread&) = delete;

    /** Starts the thread; false when it cannot run. */
    bool begin()
    {
        if (m_wake[0] < 0) {
            return false;
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_running = true;
        }
        start();
        if (!isRunning()) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
        }
        return isRunning();
    }

    void watch(pid_t pid, AbstractUrlLauncher::Outcome outcome)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_launches.emplace_back(pid, std::move(outcome));
        }
        wake();
    }

    /** Ends the watching: outcomes not yet told are dropped, launchers still running left alone. */
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        wake();
        wait();
        // Qt's wait is not seen by thread checkers; the end of run() is told through the mutex too.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ended.wait(lock, [this]() { return !m_running; });
    }

protected:
    void run() override
    {
        watchUntilStopped();
        // Told under the lock: the waiter destroys this object as soon as it sees the end.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_ended.notify_all();
    }

private:
    /** The watches live here and go with its end, on this thread. */
    void watchUntilStopped()
    {
        QObject watches;
        QSocketNotifier woken(m_wake[0], QSocketNotifier::Read);
        QObject::connect(&woken, &QSocketNotifier::activated, &watches, [this, &watches]() { takeWork(watches); });
        // Work handed over before the loop ran is taken at once.
        if (takeWork(watches)) {
            exec();
        }
    }

    void wake()
    {
        const char byte = 1;
        writeAll(m_wake[1], &byte, 1);
    }

    /** Takes the launches handed over; false, and the loop ends, once stopping is asked for. */
    bool takeWork(QObject& watches)
    {
        char bytes[64];
        while (::read(m_wake[0], bytes, sizeof bytes) > 0) {
        }
        std::deque<std::pair<pid_t, AbstractUrlLauncher::Outcome>> launches;
        bool stopping = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            launches.swap(m_launches);
            stopping = m_stopping;
        }
        if (stopping) {
            exit();
            return false;
        }
        for (auto& launch : launches) {
            new LaunchWatch(launch.first, std::move(launch.second), &watches);
        }
        return true;
    }

    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::deque<std::pair<pid_t, AbstractUrlLauncher::Outcome>> m_launches;
    bool m_stopping = false;
    bool m_running = false;
    std::condition_variable m_ended;
};
} // namespace

std::unique_ptr<AbstractUrlLauncher> AbstractUrlLauncher::create()
{
    return std::make_unique<UrlLauncherXdg>();
}

UrlLauncherXdg::UrlLauncherXdg() = default;

UrlLauncherXdg::~UrlLauncherXdg()
{
    std::unique_ptr<QThread> thread;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        thread = std::move(m_thread);
    }
    // The watches go with their thread's end; launchers still running are not waited for.
    thread.reset();
}

QThread* UrlLauncherXdg::watchingThread()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread) {
        auto thread = std::make_unique<WatchThread>();
        if (!thread->begin()) {
            // Out of threads: nothing can watch a launcher, so none is started.
            return nullptr;
        }
        m_thread = std::move(thread);
    }
    return m_thread.get();
}

bool UrlLauncherXdg::open(const QUrl& url, Outcome outcome)
{
    auto* const thread = static_cast<WatchThread*>(watchingThread());
    if (!thread) {
        qWarning("Link not opened: the launcher's watching thread could not start");
        return false;
    }
    const pid_t pid = startLauncher(url.toEncoded());
    if (pid < 0) {
        return false;
    }
    thread->watch(pid, std::move(outcome));
    return true;
}
