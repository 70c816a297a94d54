// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "taskwarden/linux/SealedProgramCopy.h"

namespace
{
// Truncates first so no tail of older content remains; true only if every byte was written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Reads with pread at explicit offsets, so the descriptor's own file offset is neither used nor
// moved; it stops at end of file (0) or on error (-1) and returns what it had.
QByteArray readCopy(const SealedProgramCopy& copy)
{
    QByteArray bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(copy.descriptor(), buffer, sizeof buffer, offset);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<int>(got));
        offset += got;
    }
}
} // namespace

// Checks that SealedProgramCopy::make keeps a program's bytes behind a descriptor that cannot be
// changed, runs them by a /proc/self/fd path, and refuses unsuitable paths.
class TestSealedProgramCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testCopyKeepsTheBytesSeenWhenMade();
    void testCopyCannotBeChanged();
    void testCopyRuns();
    void testNotCopied_data();
    void testNotCopied();

private:
    QTemporaryDir m_dir;
};

void TestSealedProgramCopy::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSealedProgramCopy::testCopyKeepsTheBytesSeenWhenMade()
{
    const QString path = m_dir.filePath(QStringLiteral("program"));
    // A pattern rather than zeros, so a wrong offset shows: byte i is i*7 mod 256, e.g. byte 37
    // holds 3.
    QByteArray original(200000, '\0');
    for (int i = 0; i < original.size(); ++i) {
        original[i] = static_cast<char>(i * 7);
    }
    QVERIFY(writeAll(path, original));
    const std::unique_ptr<SealedProgramCopy> copy = SealedProgramCopy::make(path);
    QVERIFY(copy);
    // Overwriting the source after make must not reach the copy, which still reads all 200000
    // original bytes.
    QVERIFY(writeAll(path, QByteArray("replaced")));
    QCOMPARE(readCopy(*copy), original);
    // The copy is run through its descriptor rather than through the original path.
    QVERIFY(copy->executablePath().startsWith(QLatin1String("/proc/self/fd/")));
}

void TestSealedProgramCopy::testCopyCannotBeChanged()
{
    const QString path = m_dir.filePath(QStringLiteral("sealed"));
    QVERIFY(writeAll(path, QByteArray("#!/bin/sh\nexit 0\n")));
    const std::unique_ptr<SealedProgramCopy> copy = SealedProgramCopy::make(path);
    QVERIFY(copy);
    // Writing, shrinking to one byte and growing to 1 MiB must all fail, and the contents stay as
    // made.
    QCOMPARE(::pwrite(copy->descriptor(), "x", 1, 0), ssize_t(-1));
    QCOMPARE(::ftruncate(copy->descriptor(), 1), -1);
    QCOMPARE(::ftruncate(copy->descriptor(), 1 << 20), -1);
    QCOMPARE(readCopy(*copy), QByteArray("#!/bin/sh\nexit 0\n"));
}

void TestSealedProgramCopy::testCopyRuns()
{
    const std::unique_ptr<SealedProgramCopy> copy = SealedProgramCopy::make(QStringLiteral(TAV_TASK_PROBE));
    QVERIFY(copy);
    const QString report = m_dir.filePath(QStringLiteral("report"));
    // The probe, run from the copy, gets the report path and is asked to exit with 12; the exit
    // code and the report file show it really ran.
    QCOMPARE(QProcess::execute(copy->executablePath(), {report, QStringLiteral("exit"), QStringLiteral("12")}), 12);
    QVERIFY(QFile::exists(report));
}

void TestSealedProgramCopy::testNotCopied_data()
{
    QTest::addColumn<QString>("kind");

    QTest::addRow("missing") << "missing";
    QTest::addRow("empty") << "empty";
    QTest::addRow("folder") << "folder";
    QTest::addRow("device") << "device";
    QTest::addRow("FIFO, without blocking") << "fifo";
    QTest::addRow("NUL in the path") << "nul";
    QTest::addRow("larger than the limit") << "large";
}

void TestSealedProgramCopy::testNotCopied()
{
    QFETCH(QString, kind);

    // Each kind names its file after itself, so "missing" is a path that is never created.
    QString path = m_dir.filePath(kind);
    if (kind == QLatin1String("empty")) {
        QVERIFY(writeAll(path, {}));
    } else if (kind == QLatin1String("folder")) {
        path = m_dir.path();
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
    } else if (kind == QLatin1String("large")) {
        // Sparse: it takes no room, and is refused by its size alone.
        QFile file(path);
        // kMaxSize + 1 is the smallest size over the limit.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(SealedProgramCopy::kMaxSize + 1));
    } else if (kind == QLatin1String("nul")) {
        QVERIFY(writeAll(path, QByteArray("program")));
        // A file named "nul" exists, so a refusal shows make does not cut the path at the NUL and
        // open that file.
        path += QChar(0) + QStringLiteral("ignored");
    }
    // Every kind is expected to yield a null pointer.
    QVERIFY(!SealedProgramCopy::make(path));
}

QTEST_GUILESS_MAIN(TestSealedProgramCopy)
#include "TestSealedProgramCopy.moc"
