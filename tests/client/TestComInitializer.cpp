// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QMap>
#include <QProcess>
#include <QTest>

#include "client/ComInitializer.h"
#include "kescl/com/ComApartment.h"
#include "kescl/com/kesComInitialize.h"

namespace
{
/** What the probe printed, by name. */
QMap<QString, int> probe(const QString& library)
{
    QProcess process;
    process.start(QStringLiteral(TAV_COM_PROBE), {library});
    QMap<QString, int> facts;
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s", process.readAllStandardError().constData());
        return facts;
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) {
            facts.insert(QString::fromLatin1(parts.at(0)), parts.at(1).toInt());
        }
    }
    return facts;
}
} // namespace

/**
 * How tavdesk binds the universal-app library at start: each library in a process of its own, as
 * a bound library stays loaded for good.
 */
class TestComInitializer : public QObject
{
    Q_OBJECT

private slots:
    void testBinding_data();
    void testBinding();
    void testAlreadyInitialisedComIsBalanced();
};

void TestComInitializer::testBinding_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("initFlags");
    QTest::addColumn<int>("uninit");

    QTest::addRow("good library") << QStringLiteral(TAV_FAKE_UWP_GOOD) << true << 1 << 1;
    // -1: the library counts nothing, as it never hands out an object.
    QTest::addRow("no export") << QStringLiteral(TAV_FAKE_UWP_NOEXPORT) << false << -1 << -1;
    QTest::addRow("export yields null") << QStringLiteral(TAV_FAKE_UWP_NULL) << false << -1 << -1;
    QTest::addRow("init answers false") << QStringLiteral(TAV_FAKE_UWP_INITFALSE) << false << 1 << 0;
    QTest::addRow("no library") << QStringLiteral(TAV_FAKE_UWP_GOOD ".missing") << false << -1 << -1;
}

void TestComInitializer::testBinding()
{
    QFETCH(QString, library);
    QFETCH(bool, bound);
    QFETCH(int, initFlags);
    QFETCH(int, uninit);

    const QMap<QString, int> facts = probe(library);
    QVERIFY(!facts.isEmpty());
    // Exactly one of the two end states: the features bound, or COM initialised in their place.
    QCOMPARE(facts.value(QStringLiteral("features")), bound ? 1 : 0);
    QCOMPARE(facts.value(QStringLiteral("com")), bound ? 0 : 1);
    QCOMPARE(facts.value(QStringLiteral("comCount")), bound ? 0 : 1);
    QCOMPARE(facts.value(QStringLiteral("comCountAfter")), 0);
    // The notification back-end follows the binding: toasts or tray balloons.
    QCOMPARE(facts.value(QStringLiteral("moduleInit")), 1);
    QCOMPARE(facts.value(QStringLiteral("trayBackEnd")), bound ? 0 : 1);
    // The caller keeps the runtime; uninit comes once, and only for a bound object, at release.
    QCOMPARE(facts.value(QStringLiteral("initFlags")), initFlags);
    QCOMPARE(facts.value(QStringLiteral("uninitBeforeRelease")), uninit == -1 ? -1 : 0);
    QCOMPARE(facts.value(QStringLiteral("uninit")), uninit);
}

void TestComInitializer::testAlreadyInitialisedComIsBalanced()
{
    QCOMPARE(ComApartment::initialize(), ComApartment::kOk);
    {
        ComInitializer com(QStringLiteral(TAV_FAKE_UWP_GOOD ".missing"));
        com.initialize();
        QVERIFY(!com.features());
        QVERIFY(com.comInitialize());
        QCOMPARE(com.comInitialize()->result(), ComApartment::kAlreadyInitialized);
        QCOMPARE(ComApartment::initializationCount(), 2);
    }
    QCOMPARE(ComApartment::initializationCount(), 1);
    ComApartment::uninitialize();
    QCOMPARE(ComApartment::initializationCount(), 0);
}

QTEST_GUILESS_MAIN(TestComInitializer)
#include "TestComInitializer.moc"
