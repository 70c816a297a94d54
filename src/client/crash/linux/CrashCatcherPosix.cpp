// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/linux/CrashCatcherPosix.h"

#include <atomic>
#include <cerrno>
#include <cpuid.h>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "client/crash/linux/AlternateSignalStack.h"
#include "client/crash/linux/CrashSnapshot.h"
#include "client/crash/linux/CrashSnapshotReader.h"
#include "client/crash/linux/MinidumpWriter.h"
#include "platform/sysio/linux/SystemCalls.h"

namespace
{
// The signals whose handler writes a dump. m_previous keeps the earlier action of each, in this
// order.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
// How long the other threads get to hand over their registers.
constexpr long kStopWaitNs = 2000L * 1000 * 1000;

// The catcher that the signal handlers reach. The constructor's compare-exchange allows only one
// at a time.
std::atomic<CrashCatcherPosix*> g_catcher {nullptr};
// Thread id of the thread handling a crash, 0 while none does. The first crashing thread claims
// it.
std::atomic<pid_t> g_handlingThread {0};
// The stop handler does nothing until the crash handler sets this.
std::atomic<bool> g_stopping {false};
// Set by dieOf; it lets the threads held in onStopSignal return.
std::atomic<bool> g_release {false};

// nanosleep is async-signal-safe, so it may be called from the handlers.
void sleepBriefly(long nanoseconds)
{
    timespec pause = {0, nanoseconds};
    nanosleep(&pause, nullptr);
}

long nowNs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 2 s and 5 ns give 2000000005.
    return now.tv_sec * 1000L * 1000 * 1000 + now.tv_nsec;
}

// Copies at most capacity - 1 characters and always ends with a zero.
void copyText(char* out, std::size_t capacity, const char* text)
{
    std::size_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i) {
        out[i] = text[i];
    }
    out[i] = '\0';
}

void copyFpState(const ucontext_t* context, CrashSnapshot::Thread& thread)
{
    // The kernel may give no FP register area; then none is copied and hasFpState says so.
    thread.hasFpState = context->uc_mcontext.fpregs != nullptr;
    if (thread.hasFpState) {
        std::memcpy(thread.fpState, context->uc_mcontext.fpregs, CrashSnapshot::kFpStateBytes);
    }
}

/** The numbers at the start of a kernel release such as "6.1.0-18-amd64". */
void parseRelease(const char* release, std::uint32_t* parts, int count)
{
    // For "6.1.0-18-amd64": 6, then '.'; 1, then '.'; 0, then '-' stops the parse with parts 6, 1,
    // 0.
    for (int i = 0; i < count; ++i) {
        parts[i] = 0;
        while (*release >= '0' && *release <= '9') {
            parts[i] = parts[i] * 10 + static_cast<std::uint32_t>(*release++ - '0');
        }
        if (*release != '.') {
            return;
        }
        ++release;
    }
}

// The record layout getdents64 returns. length is the whole record's size and is used to step to
// the next one; name ends with a zero.
struct LinuxDirent64
{
    ino64_t inode;
    off64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};
} // namespace

std::unique_ptr<AbstractCrashCatcher> AbstractCrashCatcher::create(
    const QString& dumpFolder, DumpCallback callback, void* context)
{
    // Null when another catcher is already installed or setup failed.
    auto catcher = std::make_unique<CrashCatcherPosix>(dumpFolder, callback, context);
    if (!catcher->isValid()) {
        return nullptr;
    }
    return catcher;
}

CrashCatcherPosix::CrashCatcherPosix(const QString& dumpFolder, DumpCallback callback, void* context)
    : m_callback(callback)
    , m_context(context)
{
    CrashCatcherPosix* expected = nullptr;
    // Only one catcher per process. A second one stays uninstalled and isValid returns false.
    if (!g_catcher.compare_exchange_strong(expected, this)) {
        return;
    }
    const QByteArray folder = QFile::encodeName(dumpFolder);
    // The folder must fit in m_folder with its zero. Otherwise crashes are still caught, but
    // writeDump writes no file.
    m_haveFolder = !folder.isEmpty() && static_cast<std::size_t>(folder.size()) < kFolderCapacity;
    if (m_haveFolder) {
        copyText(m_folder, kFolderCapacity, folder.constData());
    }

    // The snapshot is reserved now and touched only after a crash: pages nobody writes cost nothing.
    void* snapshot = mmap(
        nullptr, sizeof(CrashSnapshot), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // A stack overflow leaves no room on the thread's own stack for the handler; the threads
    // started later get stacks of their own as they start.
    auto altStack = std::make_unique<AlternateSignalStack>();
    // Either failure frees what was obtained and gives up the global slot, so a later catcher can
    // be made.
    if (snapshot == MAP_FAILED || !altStack->isInstalled()) {
        if (snapshot != MAP_FAILED) {
            munmap(snapshot, sizeof(CrashSnapshot));
        }
        g_catcher = nullptr;
        return;
    }
    // Default initialisation writes nothing: the pages stay untouched until a crash.
    m_snapshot = new (snapshot) CrashSnapshot;
    m_altStack = std::move(altStack);
    // CPU and kernel details are gathered now, outside signal context.
    learnSystem();

    m_stopSignal = SIGRTMAX - 3;
    struct sigaction stop = {};
    stop.sa_sigaction = &CrashCatcherPosix::onStopSignal;
    // SA_RESTART lets system calls interrupted by a stop signal that is ignored here resume
    // instead of failing.
    stop.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&stop.sa_mask);
    // The earlier action is kept for the destructor to restore.
    sigaction(m_stopSignal, &stop, &m_previousStop);

    struct sigaction crash = {};
    crash.sa_sigaction = &CrashCatcherPosix::onCrashSignal;
    // No deferral: a second crash while handling must reach the handler, which ends the process.
    crash.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&crash.sa_mask);
    // A thread running the crash handler cannot be stopped. A second crashing thread unblocks the
    // stop signal itself in handleCrash.
    sigaddset(&crash.sa_mask, m_stopSignal);
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kCrashSignals[i], &crash, &m_previous[i]);
    }
    m_installed = true;
}

CrashCatcherPosix::~CrashCatcherPosix()
{
    // Nothing was installed, and g_catcher may belong to another catcher.
    if (!m_installed) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kCrashSignals[i], &m_previous[i], nullptr);
    }
    sigaction(m_stopSignal, &m_previousStop, nullptr);
    // Must run on the thread that made the catcher, since the stack belongs to that thread.
    m_altStack.reset();
    g_catcher = nullptr;
    // The snapshot is unmapped only after the signal handlers and g_catcher stop pointing at it.
    munmap(m_snapshot, sizeof(CrashSnapshot));
}

bool CrashCatcherPosix::isValid() const
{
    return m_installed;
}

bool CrashCatcherPosix::startReporter(char* const* argv)
{
    // The pipe reports whether exec succeeded. O_CLOEXEC closes the write end on a successful
    // exec, so the parent reads 0 bytes; on failure the child writes errno.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    // Not the C library's fork: its fork handlers take locks that the crashed thread may hold.
    const auto pid = static_cast<pid_t>(syscall(SYS_fork));
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        close(report[0]);
        // A session of its own, so signals sent to the crashed program's process group do not
        // reach the reporter.
        setsid();
        sigset_t none;
        sigemptyset(&none);
        // The mask survives fork and exec; the handler runs with the stop signal blocked, so it is
        // cleared for the reporter.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The reporter inherits no descriptor of the crashed program but the standard ones.
        if (report[1] > 3) {
            // Keeps only report[1] above 2. For example, with report[1] = 5 this closes 3 and 4,
            // and the next call closes 6 and up.
            syscall(SYS_close_range, 3u, static_cast<unsigned>(report[1] - 1), 0u);
        }
        syscall(SYS_close_range, static_cast<unsigned>(report[1] + 1), ~0u, 0u);
        execvp(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof(error));
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    // Blocks until exec succeeds (end of file) or the child's errno arrives; interrupted reads are
    // retried.
    const ssize_t got = retryOnInterrupt([&] { return read(report[0], &error, sizeof(error)); });
    close(report[0]);
    // The pipe closed by a successful exec says nothing.
    if (got == 0) {
        return true;
    }
    // Reaps the child whose exec failed.
    waitpid(pid, nullptr, 0);
    return false;
}

void CrashCatcherPosix::endProcess()
{
    // _exit runs no atexit handlers or destructors in the crashed process.
    _exit(1);
}

void CrashCatcherPosix::onCrashSignal(int signalNumber, siginfo_t* info, void* context)
{
    CrashCatcherPosix* catcher = g_catcher.load();
    if (!catcher) {
        // With no catcher, the signal gets its default action.
        dieOf(signalNumber);
        return;
    }
    catcher->handleCrash(signalNumber, info, static_cast<const ucontext_t*>(context));
}

void CrashCatcherPosix::onStopSignal(int, siginfo_t* info, void* context)
{
    CrashCatcherPosix* catcher = g_catcher.load();
    // Only the crash handler of this process stops threads.
    if (!catcher || !g_stopping.load() || info->si_code != SI_TKILL || info->si_pid != getpid()) {
        return;
    }
    const pid_t tid = gettid();
    CrashSnapshot& snapshot = *catcher->m_snapshot;
    // Slot 0 is the crashed thread. Only a slot still in state 0 is filled, so a repeated signal
    // changes nothing.
    for (int i = 1; i < snapshot.threadCount; ++i) {
        CrashSnapshot::Thread& thread = snapshot.threads[i];
        if (thread.tid != tid || thread.state.load() != 0) {
            continue;
        }
        const auto* registers = static_cast<const ucontext_t*>(context);
        std::memcpy(&thread.context, registers, sizeof(ucontext_t));
        copyFpState(registers, thread);
        // State 1 tells stopOtherThreads that the registers are in. State 0 means waiting and 2
        // means the thread is gone.
        thread.state.store(1);
        // Held here while its stack is written; the process ends meanwhile.
        while (!g_release.load()) {
            sleepBriefly(10L * 1000 * 1000);
        }
        return;
    }
}

void CrashCatcherPosix::handleCrash(int signalNumber, const siginfo_t* info, const ucontext_t* context)
{
    const pid_t tid = gettid();
    pid_t expected = 0;
    // The first crashing thread claims handling; expected receives the id of the current owner.
    if (!g_handlingThread.compare_exchange_strong(expected, tid)) {
        if (expected == tid) {
            // Crashed again while handling the first crash.
            dieOf(signalNumber);
            return;
        }
        // Another thread crashed first; its handler ends the process. This thread still answers
        // the request to stop, so the dump need not wait for it.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, m_stopSignal);
        sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        for (;;) {
            // Sleeps until the first thread's handler ends the process.
            sleepBriefly(100L * 1000 * 1000);
        }
    }
    CrashInfo crash;
    crash.dumpFolder = m_folder;
    crash.dumpId = m_dumpId;
    // writeDump also fills m_faultModule and m_crashOffset, which are read right below.
    crash.dumpWritten = writeDump(signalNumber, info, context);
    if (m_faultModule[0] != '\0') {
        crash.faultModule = m_faultModule;
        crash.crashOffset = m_crashOffset;
    }
    // The callback may end the process itself. If it returns, the signal is re-raised.
    m_callback(crash, m_context);
    dieOf(signalNumber);
}

bool CrashCatcherPosix::writeDump(int signalNumber, const siginfo_t* info, const ucontext_t* context)
{
    CrashSnapshot& snapshot = *m_snapshot;
    snapshot.signalNumber = signalNumber;
    // info may be null; signal code and address are then 0.
    snapshot.signalCode = info ? info->si_code : 0;
    snapshot.faultAddress = info ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
    CrashSnapshot::Thread& crashed = snapshot.threads[0];
    crashed.tid = gettid();
    std::memcpy(&crashed.context, context, sizeof(ucontext_t));
    copyFpState(context, crashed);
    // The crashed thread's registers come from its own signal context, so slot 0 is complete at
    // once.
    crashed.state.store(1);
    snapshot.threadCount = 1;

    // When the process state cannot be read, there is no dump and no fault module.
    if (!CrashSnapshotReader::read(snapshot)) {
        return false;
    }
    // The x86-64 program counter at the fault.
    const auto pc = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_RIP]);
    if (const CrashSnapshot::Module* module = snapshot.moduleAt(pc)) {
        const char* path = snapshot.maps + module->pathOffset;
        std::size_t nameStart = 0;
        // The name follows the last '/': "/opt/x/lib/liby.so" gives "liby.so".
        for (std::size_t i = 0; i < module->pathLength; ++i) {
            if (path[i] == '/') {
                nameStart = i + 1;
            }
        }
        const std::size_t nameLength = module->pathLength - nameStart;
        // A name too long for m_faultModule is skipped and no fault is reported. For example, pc
        // 0x7f0000001234 at base 0x7f0000000000 gives offset 0x1234.
        if (nameLength > 0 && nameLength < sizeof(m_faultModule)) {
            std::memcpy(m_faultModule, path + nameStart, nameLength);
            m_faultModule[nameLength] = '\0';
            m_crashOffset = pc - module->base;
        }
    }
    // The fault module is still learned when there is no folder to write to.
    if (!m_haveFolder) {
        return false;
    }
    // Other threads are stopped only when a dump will be attempted.
    stopOtherThreads();

    const int fd = createDumpFile();
    if (fd < 0) {
        return false;
    }
    MinidumpWriter writer(fd, snapshot);
    // fsync puts the dump on disk before the reporter is started.
    const bool written = writer.write() && fsync(fd) == 0;
    close(fd);
    if (!written) {
        // A partial dump is removed.
        unlink(m_dumpPath);
    }
    return written;
}

void CrashCatcherPosix::stopOtherThreads()
{
    CrashSnapshot& snapshot = *m_snapshot;
    const pid_t self = gettid();
    // Each entry of /proc/self/task is named by a thread id.
    const int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) {
        return;
    }
    // getdents64 on a raw descriptor instead of opendir, which allocates.
    alignas(8) char buffer[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, tasks, buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        // Records differ in length; each one's length leads to the next.
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += entry->length;
            pid_t tid = 0;
            const char* digit = entry->name;
            for (; *digit >= '0' && *digit <= '9'; ++digit) {
                tid = tid * 10 + (*digit - '0');
            }
            // "." and ".." stop the digit loop at '.', so they are skipped, as are this thread and
            // any thread beyond kMaxThreads.
            if (*digit != '\0' || tid <= 0 || tid == self || snapshot.threadCount == CrashSnapshot::kMaxThreads) {
                continue;
            }
            CrashSnapshot::Thread& thread = snapshot.threads[snapshot.threadCount++];
            thread.tid = tid;
            thread.hasFpState = false;
            thread.state.store(0);
        }
    }
    close(tasks);

    // g_release is cleared before g_stopping is set, so a thread just stopped does not pass its
    // hold loop at once.
    g_release = false;
    g_stopping = true;
    const pid_t pid = getpid();
    for (int i = 1; i < snapshot.threadCount; ++i) {
        // tgkill fails for a thread that exited after it was listed; state 2 keeps it from being
        // waited for.
        if (tgkill(pid, snapshot.threads[i].tid, m_stopSignal) != 0) {
            // Ended meanwhile.
            snapshot.threads[i].state.store(2);
        }
    }
    // Polls every millisecond until no thread is left in state 0 or 2 s have passed.
    const long deadline = nowNs() + kStopWaitNs;
    for (;;) {
        bool waiting = false;
        for (int i = 1; i < snapshot.threadCount && !waiting; ++i) {
            waiting = snapshot.threads[i].state.load() == 0;
        }
        if (!waiting || nowNs() > deadline) {
            break;
        }
        sleepBriefly(1000L * 1000);
    }
}

int CrashCatcherPosix::createDumpFile()
{
    // Up to 8 names are tried; only EEXIST leads to another attempt.
    static const char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::uint8_t random[16] = {};
        // GRND_NONBLOCK: the handler never waits for entropy.
        if (getrandom(random, sizeof(random), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(random))) {
            // Without entropy the clock and the thread make the name; O_EXCL guards against clashes.
            const std::uint64_t seed = static_cast<std::uint64_t>(nowNs()) ^ (std::uint64_t(gettid()) << 32);
            for (int i = 0; i < 16; ++i) {
                // Adding attempt * 31 + i makes each attempt and each byte differ.
                random[i]
                    = static_cast<std::uint8_t>((seed >> ((i % 8) * 8)) + static_cast<unsigned>(attempt * 31 + i));
            }
        }
        // A version 4 UUID, as the dump's id.
        random[6] = static_cast<std::uint8_t>((random[6] & 0x0f) | 0x40);
        // Bytes 6 and 8 get the version 4 and RFC 4122 variant bits.
        random[8] = static_cast<std::uint8_t>((random[8] & 0x3f) | 0x80);
        int at = 0;
        for (int i = 0; i < 16; ++i) {
            // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout, 36 characters.
            if (i == 4 || i == 6 || i == 8 || i == 10) {
                m_dumpId[at++] = '-';
            }
            m_dumpId[at++] = kHex[random[i] >> 4];
            m_dumpId[at++] = kHex[random[i] & 0xf];
        }
        m_dumpId[at] = '\0';

        std::size_t length = 0;
        for (const char* piece :
            {static_cast<const char*>(m_folder), "/", static_cast<const char*>(m_dumpId), ".dmp"}) {
            // Copies until m_dumpPath is full, keeping room for the zero.
            for (; *piece && length + 1 < sizeof(m_dumpPath); ++piece) {
                m_dumpPath[length++] = *piece;
            }
        }
        m_dumpPath[length] = '\0';
        // O_EXCL never reuses an existing file, O_NOFOLLOW refuses a symbolic link at that name,
        // and 0600 lets only the owner read it.
        const int fd = open(m_dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // Any error other than EEXIST is returned as -1 at once.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

void CrashCatcherPosix::learnSystem()
{
    CrashSnapshot::System& system = m_snapshot->system;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // Clamped to 1–255 to fit eight bits; a failing sysconf (-1) gives 1.
    system.processorCount = static_cast<std::uint8_t>(processors > 255 ? 255 : (processors < 1 ? 1 : processors));
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        // CPUID leaf 0 spreads the vendor string over ebx, edx, ecx, in that order.
        system.vendorId[0] = ebx;
        system.vendorId[1] = edx;
        system.vendorId[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        system.versionInformation = eax;
        system.featureInformation = edx;
        // For example, eax 0x000906EA gives family 6, model 0xE plus extended model 9 << 4 = 0x9E,
        // and revision 0x9E0A.
        unsigned family = (eax >> 8) & 0xf;
        unsigned model = (eax >> 4) & 0xf;
        // The extended family counts only for base family 0xf, and the extended model only from
        // family 6 up.
        if (family == 0xf) {
            family += (eax >> 20) & 0xff;
        }
        if (family >= 6) {
            model += ((eax >> 16) & 0xf) << 4;
        }
        system.processorLevel = static_cast<std::uint16_t>(family);
        system.processorRevision = static_cast<std::uint16_t>(model << 8 | (eax & 0xf));
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx)) {
        system.amdExtendedFeatures = edx;
    }
    utsname names = {};
    if (uname(&names) == 0) {
        std::uint32_t release[3];
        parseRelease(names.release, release, 3);
        system.kernelMajor = release[0];
        system.kernelMinor = release[1];
        system.kernelPatch = release[2];
        std::uint32_t length = 0;
        // Copying stops at capacity with no terminating zero; descriptionLength holds the length.
        constexpr std::uint32_t capacity = sizeof(system.description) / sizeof(system.description[0]);
        const char* const pieces[] = {names.sysname, " ", names.release, " ", names.version, " ", names.machine};
        for (const char* piece : pieces) {
            for (; *piece && length < capacity; ++piece) {
                system.description[length++] = static_cast<unsigned char>(*piece);
            }
        }
        system.descriptionLength = length;
    }
}

void CrashCatcherPosix::dieOf(int signalNumber)
{
    // Default actions for every crash signal, so the re-raised signal ends the process instead of
    // re-entering the handler.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int crashSignal : kCrashSignals) {
        sigaction(crashSignal, &standard, nullptr);
    }
    // Lets the threads held in onStopSignal go.
    g_release = true;
    sigset_t crash;
    sigemptyset(&crash);
    sigaddset(&crash, signalNumber);
    // The signal may be in the mask, for example while handling a crash; it is unblocked so the
    // raised one is delivered.
    sigprocmask(SIG_UNBLOCK, &crash, nullptr);
    // A fault would come back by itself once the handler returns; an abort or a trap would not.
    tgkill(getpid(), gettid(), signalNumber);
}
