// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A program's environment as exec takes it.

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include <QTest>

#include "platform/linux/EncodedEnvironment.h"

namespace
{
QByteArrayList entries(const EncodedEnvironment& environment)
{
    QByteArrayList list;
    for (char** item = environment.data(); *item; ++item) {
        list << QByteArray(*item);
    }
    return list;
}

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
} // namespace

class TestEncodedEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void testGivenEntries();
    void testEmptyStandsForOwn();
    void testSetReplacesEveryEntryOfTheName();
    void testNoEntries();
};

void TestEncodedEnvironment::testGivenEntries()
{
    QProcessEnvironment given;
    given.insert(QStringLiteral("A"), QStringLiteral("1"));
    given.insert(QStringLiteral("PATH_\u00e9"), QStringLiteral("x y"));
    const EncodedEnvironment encoded(given);
    QByteArrayList list = entries(encoded);
    std::sort(list.begin(), list.end());
    QCOMPARE(list, (QByteArrayList {"A=1", QStringLiteral("PATH_\u00e9=x y").toLocal8Bit()}));
}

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
    const EncodedEnvironment none;
    QVERIFY(none.data() != nullptr);
    QCOMPARE(none.data()[0], nullptr);
}

QTEST_GUILESS_MAIN(TestEncodedEnvironment)
#include "TestEncodedEnvironment.moc"
