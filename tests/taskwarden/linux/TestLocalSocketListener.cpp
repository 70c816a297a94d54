// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The task service's listening socket when the process has no descriptor left to accept with.

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "taskwarden/linux/LocalSocketListener.h"

namespace
{
/** Holds every descriptor the process may still open, until let go. */
class DescriptorHog
{
public:
    DescriptorHog()
    {
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                m_full = errno == EMFILE;
                break;
            }
            m_fds.push_back(fd);
        }
    }
    ~DescriptorHog()
    {
        release();
    }
    DescriptorHog(const DescriptorHog&) = delete;
    DescriptorHog& operator=(const DescriptorHog&) = delete;

    bool isFull() const
    {
        return m_full && !m_fds.empty();
    }
    /** Lets one go, for the next open. */
    void releaseOne()
    {
        ::close(m_fds.back());
        m_fds.pop_back();
    }
    void release()
    {
        for (const int fd : m_fds) {
            ::close(fd);
        }
        m_fds.clear();
    }

private:
    std::vector<int> m_fds;
    bool m_full = false;
};
} // namespace

class TestLocalSocketListener : public QObject
{
    Q_OBJECT

private slots:
    void testKeepsListeningWhenOutOfDescriptors();
};

void TestLocalSocketListener::testKeepsListeningWhenOutOfDescriptors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tasks.sock"));
    LocalSocketListener listener;
    QVERIFY(listener.listen(path));
    int accepted = 0;
    connect(&listener, &LocalSocketListener::newConnection, this, [&accepted](qintptr descriptor) {
        ::close(static_cast<int>(descriptor));
        ++accepted;
    });
    // Counted without a spy: while out of descriptors the undefined-behaviour checker cannot look
    // at a type it meets the first time, and a spy first records during that time.
    int failures = 0;
    int error = 0;
    connect(&listener, &LocalSocketListener::acceptFailed, this,
        [&failures, &error](int failure) { error = failures++ == 0 ? failure : error; });
    QElapsedTimer outOfDescriptors;
    // Served before; this also has everything that runs below meet its types once, since the
    // undefined-behaviour checker needs descriptors to look at a type it meets the first time.
    {
        QLocalSocket before;
        before.connectToServer(path);
        QVERIFY(before.waitForConnected(30000));
        QTRY_COMPARE_WITH_TIMEOUT(accepted, 1, 30000);
    }

    // A low limit, so that running out costs a few hundred descriptors rather than a million.
    struct rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    outOfDescriptors.start();
    auto hog = std::make_unique<DescriptorHog>();
    QVERIFY(hog->isFull());
    // The client's one descriptor; the listener then has none left to accept it with.
    hog->releaseOne();
    QLocalSocket client;
    client.connectToServer(path);
    const bool connected = client.waitForConnected(30000);
    const bool triedToAccept = QTest::qWaitFor([&failures] { return failures > 0; }, 30000);
    // Many turns of the event loop: a listener that does not rest would fail to accept in each.
    constexpr int kTurns = 2000;
    for (int i = 0; i < kTurns; ++i) {
        QCoreApplication::processEvents();
    }
    const int attempts = failures;
    const qint64 elapsedMs = outOfDescriptors.elapsed();
    const bool listening = listener.isListening();
    const bool socketThere = QFileInfo::exists(path);
    hog.reset();
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    QVERIFY(connected);
    QVERIFY(triedToAccept);
    QCOMPARE(error, EMFILE);
    // Resting between attempts: at most one per pause (timers may fire up to 5 % early) and the first.
    const qint64 mostAttempts = elapsedMs * 100 / (LocalSocketListener::kRetryMs * 95) + 1;
    QVERIFY2(attempts <= mostAttempts,
        qPrintable(QStringLiteral("%1 attempts in %2 ms while out of descriptors").arg(attempts).arg(elapsedMs)));
    QVERIFY(listening);
    QVERIFY(socketThere);
    QCOMPARE(accepted, 1);
    // With descriptors free again, the waiting connection is taken, and new ones too.
    QTRY_COMPARE_WITH_TIMEOUT(accepted, 2, 30000);
    QLocalSocket next;
    next.connectToServer(path);
    QVERIFY(next.waitForConnected(30000));
    QTRY_COMPARE_WITH_TIMEOUT(accepted, 3, 30000);
}

QTEST_GUILESS_MAIN(TestLocalSocketListener)
#include "TestLocalSocketListener.moc"
