// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/UrlLauncherXdg.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>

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
 * A started launcher not yet collected: its process and, where the kernel has them, a descriptor
 * of it that becomes readable when it ends. Whoever holds it collects it.
 */
struct Launch
{
    pid_t pid = -1;
    int processFd = -1;

    /**
     * Collects the process when it has ended, and tells through succeeded whether it exited with
     * 0; false while it still runs.
     */
    bool collect(bool* succeeded = nullptr)
    {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno == EINTR)) {
            return false;
        }
        if (succeeded) {
            *succeeded = result == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return true;
    }

    /** Closes the descriptor, once the process is collected or can no longer be looked after. */
    void release()
    {
        if (processFd >= 0) {
            ::close(processFd);
            processFd = -1;
        }
    }
};

/**
 * Watches one started launcher on the watching thread: tells its outcome once, when it ends or
 * when it has run long enough to count as open, and collects it when it ends. Once the watching
 * is asked to stop it tells nothing more; deleting it drops an outcome not yet told.
 */
class LaunchWatch : public QObject
{
public:
    LaunchWatch(pid_t pid, AbstractUrlLauncher::Outcome outcome, const std::atomic<bool>& stopping, QObject* parent)
        : QObject(parent)
        , m_outcome(std::move(outcome))
        , m_stopping(stopping)
    {
        m_launch.pid = pid;
        auto* answerTimer = new QTimer(this);
        answerTimer->setSingleShot(true);
        connect(answerTimer, &QTimer::timeout, this, [this]() { tell(true); });
        answerTimer->start(kAnswerWaitMs);
        // A descriptor of the process becomes readable when it ends, so nothing runs until then.
        m_launch.processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (m_launch.processFd >= 0) {
            ::fcntl(m_launch.processFd, F_SETFD, FD_CLOEXEC);
            m_notifier = new QSocketNotifier(m_launch.processFd, QSocketNotifier::Read, this);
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
        m_launch.release();
    }

    LaunchWatch(const LaunchWatch&) = delete;
    LaunchWatch& operator=(const LaunchWatch&) = delete;

    /**
     * Hands the launcher's process, and its descriptor, to whoever collects it from now on; one
     * without a process once it is collected.
     */
    Launch takeUncollected()
    {
        delete m_notifier;
        m_notifier = nullptr;
        return std::exchange(m_launch, Launch());
    }

private:
    void collect()
    {
        bool succeeded = false;
        if (!m_launch.collect(&succeeded)) {
            return;
        }
        if (m_notifier) {
            m_notifier->setEnabled(false);
        }
        m_launch.release();
        m_launch.pid = -1;
        tell(succeeded);
        deleteLater();
    }

    void tell(bool opened)
    {
        AbstractUrlLauncher::Outcome outcome = std::exchange(m_outcome, nullptr);
        if (outcome && !m_stopping) {
            outcome(opened);
        }
    }

    Launch m_launch;
    AbstractUrlLauncher::Outcome m_outcome;
    const std::atomic<bool>& m_stopping;
    QSocketNotifier* m_notifier = nullptr;
};

/**
 * Collects launchers that still run when their watching ended, each as soon as it ends whatever
 * the others do, on a thread that nobody waits for and that ends with the last of them: a program
 * that stays for days leaves no zombie behind. Only these processes are waited for, never another
 * child of the program.
 */
void collectWhenEnded(const std::vector<Launch>& launches)
{
    if (launches.empty()) {
        return;
    }
    try {
        // The copy goes to the thread; these stay to be let go of when it cannot start.
        std::thread([running = launches]() mutable {
            while (!running.empty()) {
                std::vector<pollfd> ends;
                bool polled = false;
                for (const Launch& launch : running) {
                    if (launch.processFd >= 0) {
                        ends.push_back({launch.processFd, POLLIN, 0});
                    } else {
                        polled = true;
                    }
                }
                ::poll(ends.data(), ends.size(), polled ? kPollMs : -1);
                const auto ended = std::remove_if(running.begin(), running.end(), [](Launch& launch) {
                    if (!launch.collect()) {
                        return false;
                    }
                    launch.release();
                    return true;
                });
                running.erase(ended, running.end());
            }
        }).detach();
    } catch (const std::system_error&) {
        qWarning("Out of threads: launchers still running are collected only when this program ends");
        for (Launch launch : launches) {
            launch.release();
        }
    }
}
} // namespace

/**
 * The thread on which launchers are watched, and what it shares with the launcher. Launches and
 * the request to stop are handed to it through a standard mutex and a pipe that wakes it, never
 * through another thread's calls into its Qt objects: everything Qt of the watching lives and
 * dies on that thread. The thread holds this object until it ends.
 */
class UrlLauncherXdg::Watcher : public std::enable_shared_from_this<UrlLauncherXdg::Watcher>
{
public:
    Watcher()
    {
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_wake[0] = m_wake[1] = -1;
        }
    }

    ~Watcher()
    {
        for (const int fd : m_wake) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    /** Starts the thread; false when it cannot run. */
    bool begin()
    {
        if (m_wake[0] < 0) {
            return false;
        }
        try {
            m_thread = std::thread([self = shared_from_this()]() { self->run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void watch(pid_t pid, AbstractUrlLauncher::Outcome outcome)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_launches.emplace_back(pid, std::move(outcome));
        }
        wake();
    }

    /**
     * Ends the watching: outcomes not yet told are dropped. From another thread it waits for the
     * thread's end, which comes as soon as an outcome being told has returned; from the watching
     * thread itself (an outcome that let the launcher go) it waits for nothing, and the thread
     * ends once that outcome returns.
     */
    void stop()
    {
        m_stopping = true;
        wake();
        if (!m_thread.joinable()) {
            return;
        }
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }

private:
    void run()
    {
        std::vector<Launch> running;
        {
            // The loop gives this thread the event dispatcher that notifiers and timers need.
            QEventLoop loop;
            QObject watches;
            // A launcher may go after the application object (a static object's, one that
            // outlives it): Qt then drops the events of threads that need that object, the
            // wake-up and the launches' ends among them, and the end would wait for this thread
            // for ever.
            QObjectPrivate::get(&watches)->threadData.loadRelaxed()->requiresCoreApplication = false;
            QSocketNotifier woken(m_wake[0], QSocketNotifier::Read);
            QObject::connect(
                &woken, &QSocketNotifier::activated, &watches, [this, &watches, &loop]() { takeWork(watches, loop); });
            // Work handed over before the loop ran is taken at once.
            if (takeWork(watches, loop)) {
                loop.exec();
            }
            for (LaunchWatch* watch : watches.findChildren<LaunchWatch*>(QString(), Qt::FindDirectChildrenOnly)) {
                Launch launch = watch->takeUncollected();
                if (launch.pid > 0) {
                    running.push_back(launch);
                }
            }
        }
        collectWhenEnded(running);
    }

    void wake()
    {
        const char byte = 1;
        writeAll(m_wake[1], &byte, 1);
    }

    /** Takes the launches handed over; false, and the loop ends, once stopping is asked for. */
    bool takeWork(QObject& watches, QEventLoop& loop)
    {
        char bytes[64];
        while (::read(m_wake[0], bytes, sizeof bytes) > 0) {
        }
        std::deque<std::pair<pid_t, AbstractUrlLauncher::Outcome>> launches;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            launches.swap(m_launches);
        }
        for (auto& launch : launches) {
            new LaunchWatch(launch.first, std::move(launch.second), m_stopping, &watches);
        }
        if (m_stopping) {
            loop.exit();
            return false;
        }
        return true;
    }

    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::deque<std::pair<pid_t, AbstractUrlLauncher::Outcome>> m_launches;
    std::atomic<bool> m_stopping {false};
    std::thread m_thread;
};

std::unique_ptr<AbstractUrlLauncher> AbstractUrlLauncher::create()
{
    return std::make_unique<UrlLauncherXdg>();
}

UrlLauncherXdg::UrlLauncherXdg() = default;

UrlLauncherXdg::~UrlLauncherXdg()
{
    std::shared_ptr<Watcher> watcher;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        watcher = std::move(m_watcher);
    }
    // The watches go with their thread's end; launchers still running are not waited for.
    if (watcher) {
        watcher->stop();
    }
}

std::shared_ptr<UrlLauncherXdg::Watcher> UrlLauncherXdg::watcher()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_watcher) {
        auto watcher = std::make_shared<Watcher>();
        if (!watcher->begin()) {
            // Out of threads: nothing can watch a launcher, so none is started.
            return nullptr;
        }
        m_watcher = std::move(watcher);
    }
    return m_watcher;
}

bool UrlLauncherXdg::open(const QUrl& url, Outcome outcome)
{
    const std::shared_ptr<Watcher> watcher = this->watcher();
    if (!watcher) {
        qWarning("Link not opened: the launcher's watching thread could not start");
        return false;
    }
    const pid_t pid = startLauncher(url.toEncoded());
    if (pid < 0) {
        return false;
    }
    watcher->watch(pid, std::move(outcome));
    return true;
}
