// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A program's environment as exec takes it.

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/EncodedEnvironment.h"
#include "support/TestLocaleRun.h"

namespace
{
// Walks the array until its null pointer, so data() must always end with one; testNoEntries checks
// this for an empty environment.
QByteArrayList entries(const EncodedEnvironment& environment)
{
    QByteArrayList list;
    for (char** item = environment.data(); *item; ++item) {
        list << QByteArray(*item);
    }
    return list;
}

// Matching on name plus '=' keeps TAV_TEST_LOCK from also picking up TAV_TEST_LOCKED.
QByteArrayList named(const QByteArrayList& list, const QByteArray& name)
{
    QByteArrayList found;
    for (const QByteArray& entry : list) {
        if (entry.startsWith(name + '=')) {
            found << entry;
        }
    }
    return found;
}

/** The entries a real program started with environment sees, byte for byte, as env prints them. */
QByteArrayList seenByChild(const EncodedEnvironment& environment)
{
    QTemporaryDir dir;
    const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("env.out")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the file, which is created or truncated with mode
    // 0600.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = "env";
    // With -0, env ends each entry with NUL instead of a newline, so a value with any other byte
    // in it still splits correctly.
    char nullSeparated[] = "-0";
    char* argv[] = {program, nullSeparated, nullptr};
    pid_t pid = -1;
    // The encoded array is passed as the child's environment, so env prints exactly those bytes.
    const int error = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    // A failed spawn, a failed wait, an abnormal end or a non-zero exit all give an empty list,
    // which the test rejects.
    if (error != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    QFile file(QString::fromLocal8Bit(output));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The NUL after the last entry leaves an empty piece at the end; removeAll drops it.
    QByteArrayList seen = file.readAll().split('\0');
    seen.removeAll(QByteArray());
    return seen;
}
} // namespace

class TestEncodedEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void testChildSeesBytes_data();
    void testChildSeesBytes();
    void testEmptyStandsForOwn();
    void testSetReplacesEveryEntryOfTheName();
    void testNoEntries();
};

// Every row runs under both C.UTF-8 and C, because turning text into bytes can depend on the
// locale. Bytes that are not UTF-8 must pass through unchanged, and text set as a QString must
// reach the child as UTF-8 in both locales (é as C3 A9).
void TestEncodedEnvironment::testChildSeesBytes_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("ownEntry");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("setValue");
    QTest::addColumn<QByteArray>("seen");

    for (const QByteArray& locale : {QByteArray("C.UTF-8"), QByteArray("C")}) {
        const char* tag = locale.constData();
        QTest::addRow("own value not UTF-8, %s", tag) << locale << QByteArray("TAV_TEST_BYTES=caf\xE9") << QString()
                                                      << QString() << QByteArray("TAV_TEST_BYTES=caf\xE9");
        QTest::addRow("own name not UTF-8, %s", tag) << locale << QByteArray("TAV_TEST_\xE9\xFF=1") << QString()
                                                     << QString() << QByteArray("TAV_TEST_\xE9\xFF=1");
        QTest::addRow("own UTF-8 value, %s", tag) << locale << QByteArray("TAV_TEST_BYTES=caf\xC3\xA9") << QString()
                                                  << QString() << QByteArray("TAV_TEST_BYTES=caf\xC3\xA9");
        QTest::addRow("set as text, %s", tag)
            << locale << QByteArray() << QStringLiteral("TAV_TEST_SET") << QStringLiteral("caf\u00e9 x")
            << QByteArray("TAV_TEST_SET=caf\xC3\xA9 x");
        QTest::addRow("set over an own value not UTF-8, %s", tag)
            << locale << QByteArray("TAV_TEST_BYTES=caf\xE9") << QStringLiteral("TAV_TEST_BYTES")
            << QStringLiteral("plain") << QByteArray("TAV_TEST_BYTES=plain");
    }
}

void TestEncodedEnvironment::testChildSeesBytes()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, ownEntry);
    QFETCH(QString, setName);
    QFETCH(QString, setValue);
    QFETCH(QByteArray, seen);
    // The parent only re-runs this row in a child process under the row's locale and reports its
    // output; the checks below run in that child.
    if (!TestLocaleRun::isChild()) {
        QString output;
        QVERIFY2(TestLocaleRun::runCurrentRow(locale, output), qPrintable(output));
        return;
    }
    if (!ownEntry.isEmpty()) {
        const int equals = ownEntry.indexOf('=');
        // The entry is split at its first '=', so a name holding bytes that are not UTF-8 is still
        // set as given.
        QCOMPARE(::setenv(ownEntry.left(equals).constData(), ownEntry.mid(equals + 1).constData(), 1), 0);
    }
    // Read after setenv, so the environment includes the entry just set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!setName.isEmpty()) {
        environment.insert(setName, setValue);
    }
    const QByteArrayList entries = seenByChild(EncodedEnvironment(environment));
    QVERIFY(!entries.isEmpty());
    // Exactly one entry of the name is expected, so a value set over an inherited one must replace
    // it, not sit beside it.
    const QByteArrayList ofName = named(entries, seen.left(seen.indexOf('=')));
    QCOMPARE(ofName, QByteArrayList {seen});
}

// An empty QProcessEnvironment stands for the process's own environ, copied entry for entry and in
// the same order.
void TestEncodedEnvironment::testEmptyStandsForOwn()
{
    QVERIFY(::setenv("TAV_TEST_ENCODED", "own", 1) == 0);
    const EncodedEnvironment encoded {QProcessEnvironment()};
    QByteArrayList own;
    for (char** item = environ; *item; ++item) {
        own << QByteArray(*item);
    }
    QCOMPARE(entries(encoded), own);
    QVERIFY(entries(encoded).contains("TAV_TEST_ENCODED=own"));
}

// set replaces the inherited entry of the same name and adds one that is new. Only TAV_TEST_LOCKED
// is new, so the list grows by exactly one.
void TestEncodedEnvironment::testSetReplacesEveryEntryOfTheName()
{
    QVERIFY(::setenv("TAV_TEST_LOCK", "inherited", 1) == 0);
    EncodedEnvironment encoded {QProcessEnvironment()};
    encoded.set("TAV_TEST_LOCK", "mine");
    encoded.set("TAV_TEST_LOCKED", "other");
    const QByteArrayList list = entries(encoded);
    QCOMPARE(named(list, "TAV_TEST_LOCK"), (QByteArrayList {"TAV_TEST_LOCK=mine"}));
    QCOMPARE(named(list, "TAV_TEST_LOCKED"), (QByteArrayList {"TAV_TEST_LOCKED=other"}));
    QCOMPARE(list.size(), entries(EncodedEnvironment(QProcessEnvironment())).size() + 1);
}

void TestEncodedEnvironment::testNoEntries()
{
    // Even with no entries, data() is a real array holding just the null terminator, so it can be
    // walked and handed to exec.
    const EncodedEnvironment none;
    QVERIFY(none.data() != nullptr);
    QCOMPARE(none.data()[0], nullptr);
}

QTEST_GUILESS_MAIN(TestEncodedEnvironment)
#include "TestEncodedEnvironment.moc"
