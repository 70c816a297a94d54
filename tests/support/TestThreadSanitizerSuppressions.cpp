// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

/**
 * The ThreadSanitizer suppressions hide Qt's own hand-over of a queued functor and nothing of
 * ours: the probe hands functors to another thread, and races in a captured copy and in a
 * functor's body, under the suppressions the suite runs with.
 */
class TestThreadSanitizerSuppressions : public QObject
{
    Q_OBJECT

private slots:
    void testReports_data();
    void testReports();
};

void TestThreadSanitizerSuppressions::testReports_data()
{
    QTest::addColumn<QString>("mode");
    // The function of ours that a frame of the report must name; empty: no report at all.
    QTest::addColumn<QString>("racingFrame");

    QTest::addRow("functors handed to another thread") << QStringLiteral("handover") << QString();
    QTest::addRow("race in a captured copy made by the hand-over")
        << QStringLiteral("captured-copy") << QStringLiteral("Snapshot");
    QTest::addRow("race in a functor's body") << QStringLiteral("body") << QStringLiteral("raceInBody");
}

void TestThreadSanitizerSuppressions::testReports()
{
    QFETCH(QString, mode);
    QFETCH(QString, racingFrame);

    // The suite's own options, suppressions included, come with the environment.
    QVERIFY2(qEnvironmentVariable("TSAN_OPTIONS").contains(QLatin1String("suppressions=")),
        qPrintable(qEnvironmentVariable("TSAN_OPTIONS")));
    QProcess probe;
    probe.start(QStringLiteral(TAV_TSAN_PROBE), {mode});
    QVERIFY(probe.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    if (racingFrame.isEmpty()) {
        QVERIFY2(!errors.contains(QLatin1String("ThreadSanitizer")), qPrintable(errors));
        QCOMPARE(probe.exitCode(), 0);
    } else {
        QVERIFY2(errors.contains(QLatin1String("WARNING: ThreadSanitizer: data race")), qPrintable(errors));
        // A frame of the stack of one of the two accesses.
        QVERIFY2(errors.contains(QRegularExpression(QStringLiteral("#\\d+ %1 ").arg(racingFrame))), qPrintable(errors));
        QVERIFY(probe.exitCode() != 0);
    }
}

QTEST_GUILESS_MAIN(TestThreadSanitizerSuppressions)
#include "TestThreadSanitizerSuppressions.moc"
