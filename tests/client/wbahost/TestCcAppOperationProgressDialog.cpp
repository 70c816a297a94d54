// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "client/wbahost/CcAppOperationProgressDialog.h"

using ProgressSteps = QList<QPair<qlonglong, qlonglong>>;

class TestCcAppOperationProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void testForm();
    void testProgress_data();
    void testProgress();
    void testWaitingForOtherInstallation();
    void testCancelAsksFirst();
    void testEscapeAsks();

private:
    static QMessageBox* waitForQuestion(QDialog& dialog);
};

void TestCcAppOperationProgressDialog::testForm()
{
    CcAppOperationProgressDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("CcAppOperationProgressDialog"));
    QCOMPARE(dialog.size(), QSize(344, 147));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tavora"));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(label->geometry(), QRect(30, 10, 280, 40));
    QVERIFY(label->wordWrap());
    // It fetches the engine, not a new version of the program: the user is told that.
    QVERIFY2(label->text().contains(QStringLiteral("Downloading the browser engine")), qPrintable(label->text()));
    // Case-insensitive, so "Update", "updating" and "updated" are all excluded.
    QVERIFY2(!label->text().contains(QStringLiteral("updat"), Qt::CaseInsensitive), qPrintable(label->text()));
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(30, 60, 280, 21));
    QCOMPARE(bar->minimum(), 0);
    // Minimum and maximum both 0 put QProgressBar in its busy mode.
    QCOMPARE(bar->maximum(), 0);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QCOMPARE(buttons->geometry(), QRect(30, 100, 281, 32));
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Cancel);
}

void TestCcAppOperationProgressDialog::testProgress_data()
{
    // Each step is a (done, total) pair fed in order to onProgressChanged; the expected maximum is
    // 0 while busy and 100 once a share is shown.
    QTest::addColumn<ProgressSteps>("steps");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    QTest::addRow("unknown total stays busy") << ProgressSteps {{100, -1}, {5000, -1}} << 0 << 0;
    // 1 * 100 / 3 gives 33, with the fraction dropped.
    QTest::addRow("known total, truncated percentage") << ProgressSteps {{1, 3}} << 100 << 33;
    QTest::addRow("busy, then known") << ProgressSteps {{10, -1}, {1, 2}} << 100 << 50;
    // The 50 is not checked: with maximum 0 the value is not compared.
    QTest::addRow("known, then unknown again is busy") << ProgressSteps {{1, 2}, {3, -1}} << 0 << 50;
    QTest::addRow("complete") << ProgressSteps {{3, 3}} << 100 << 100;
    // No value is set: the bar keeps the 0 it had while busy.
    QTest::addRow("total 0 shows a share but sets none") << ProgressSteps {{0, 0}, {5, 0}} << 100 << 0;
    QTest::addRow("busy, then total 0 is no longer busy") << ProgressSteps {{10, -1}, {5, 0}} << 100 << 0;
    QTest::addRow("busy, then a negative total is no longer busy") << ProgressSteps {{10, -1}, {5, -7}} << 100 << 0;
    QTest::addRow("total 0 after progress keeps it") << ProgressSteps {{1, 4}, {7, 0}} << 100 << 25;
    QTest::addRow("negative total other than -1 ignored") << ProgressSteps {{1, 4}, {1, -7}} << 100 << 25;
    // 9 of 4 would be over 100 percent, so the step is dropped and 25 stays.
    QTest::addRow("more done than the total ignored") << ProgressSteps {{1, 4}, {9, 4}} << 100 << 25;
    // 2^61 * 100 would go beyond the qint64 range, so the share has to come out as 50 without that
    // product overflowing.
    QTest::addRow("huge sizes") << ProgressSteps {{(1LL << 61), (1LL << 62)}} << 100 << 50;
    // 2^62 done over a total of 1 is more than the total, so the earlier 50 stays.
    QTest::addRow("huge done over a tiny total ignored") << ProgressSteps {{1, 2}, {(1LL << 62), 1}} << 100 << 50;
}

void TestCcAppOperationProgressDialog::testProgress()
{
    QFETCH(ProgressSteps, steps);
    QFETCH(int, maximum);
    QFETCH(int, value);
    CcAppOperationProgressDialog dialog;
    for (const auto& step : steps) {
        dialog.onProgressChanged(step.first, step.second);
    }
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    // The value is compared only when the bar is not busy.
    if (maximum > 0) {
        QCOMPARE(bar->value(), value);
    }
}

void TestCcAppOperationProgressDialog::testWaitingForOtherInstallation()
{
    CcAppOperationProgressDialog dialog;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    const QString ownText = label->text();
    // The download is complete when the installer would start.
    dialog.onProgressChanged(300, 300);
    QCOMPARE(bar->value(), 100);

    // While waiting the label shows the waiting text and the bar is busy; a second call with true
    // changes nothing.
    dialog.onWaitingForOtherInstallation(true);
    QVERIFY2(label->text().contains(QStringLiteral("Another installation is in progress. Waiting for it to finish...")),
        qPrintable(label->text()));
    QCOMPARE(bar->maximum(), 0);
    dialog.onWaitingForOtherInstallation(true);
    QCOMPARE(bar->maximum(), 0);

    // Ending the wait brings back the label's own text and the last share, 100 of 100.
    dialog.onWaitingForOtherInstallation(false);
    QCOMPARE(label->text(), ownText);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 100);
}

QMessageBox* TestCcAppOperationProgressDialog::waitForQuestion(QDialog& dialog)
{
    // The question is modal and opens from the dialog's own slot, so the test polls every 10 ms
    // for up to 30 seconds for a visible QMessageBox child, and gets null on timeout.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        auto* question = dialog.findChild<QMessageBox*>();
        if (question && question->isVisible()) {
            return question;
        }
        QTest::qWait(10);
    }
    return nullptr;
}

void TestCcAppOperationProgressDialog::testCancelAsksFirst()
{
    CcAppOperationProgressDialog dialog;
    QSignalSpy aborts(&dialog, &AbstractCcAppOperationProgressDialog::abortRequested);
    dialog.show();
    auto* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);

    // Cancel asks first; answering No deletes the question, sends no abort and leaves the dialog
    // open.
    cancel->click();
    QMessageBox* question = waitForQuestion(dialog);
    QVERIFY(question);
    QCOMPARE(question->windowTitle(), QStringLiteral("Tavora"));
    QCOMPARE(question->text(), QStringLiteral("Are you sure you want to cancel the installation?"));
    QCOMPARE(question->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    question->button(QMessageBox::No)->click();
    // QTRY_VERIFY waits until the answered question is gone from the dialog's children.
    QTRY_VERIFY(dialog.findChild<QMessageBox*>() == nullptr);
    QCOMPARE(aborts.count(), 0);
    QVERIFY(dialog.isVisible());

    cancel->click();
    question = waitForQuestion(dialog);
    QVERIFY(question);
    // Yes sends exactly one abort.
    question->button(QMessageBox::Yes)->click();
    QTRY_VERIFY(dialog.findChild<QMessageBox*>() == nullptr);
    QCOMPARE(aborts.count(), 1);
    // The owner hides the dialog once the operation has stopped, not the dialog itself.
    QVERIFY(dialog.isVisible());
}

void TestCcAppOperationProgressDialog::testEscapeAsks()
{
    CcAppOperationProgressDialog dialog;
    QSignalSpy aborts(&dialog, &AbstractCcAppOperationProgressDialog::abortRequested);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Escape leads to the same question instead of closing the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QMessageBox* question = waitForQuestion(dialog);
    QVERIFY(question);
    question->button(QMessageBox::Yes)->click();
    // The abort count is compared right after the click, with no waiting.
    QCOMPARE(aborts.count(), 1);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestCcAppOperationProgressDialog)
#include "TestCcAppOperationProgressDialog.moc"
