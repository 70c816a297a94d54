// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/CcAppMainWindowManager.h"
#include "client/wbahost/AbstractCcAppOperationProgressDialog.h"
#include "client/wbahost/AbstractCcAppWbaModuleInstaller.h"
#include "client/wbahost/CcAppWbaModuleChecker.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "support/wba/WbaRecorderLibrary.h"

namespace
{
/** How one installation ends. */
struct Outcome
{
    // Nonzero means the download failed; the rows show the retry box is then asked unless the run
    // was aborted.
    int downloadError = 0;
    bool launchFailed = false;
    bool aborted = false;
    /** Puts a working adapter where the holder binds from. */
    bool installsEngine = false;
    /** Waits for another installation first. */
    bool waitsForOther = false;
    // Left empty by the positional aggregates; set by name where a launch failure must carry a
    // reason.
    QString launchError = QString();
};

// Replays one Outcome: reports its flags and, if asked, copies a working adapter to the target.
class FakeInstaller : public AbstractCcAppWbaModuleInstaller
{
    Q_OBJECT

public:
    FakeInstaller(const Outcome& outcome, const QString& target, QObject* parent)
        : AbstractCcAppWbaModuleInstaller(parent)
        , m_outcome(outcome)
        , m_target(target)
    {
    }

    int downloadErrorCode() const override
    {
        return m_outcome.downloadError;
    }
    bool isLaunchFailed() const override
    {
        return m_outcome.launchFailed;
    }
    QString launchError() const override
    {
        return m_outcome.launchError;
    }
    bool isAborted() const override
    {
        // True when the outcome was scripted as aborted or abort() has since been called.
        return m_outcome.aborted || m_abortAsked;
    }

public slots:
    void install() override
    {
        // running(true) goes out at once while the rest is queued, so check() returns before
        // finished; the test relies on this.
        emit running(true);
        // The download runs in the event loop, as the real one does.
        QTimer::singleShot(0, this, [this]() {
            // One progress report per install, so each dialog counts exactly one.
            emit progressChanged(50, 100);
            // The waiting pair is emitted only when the outcome asks for it.
            if (m_outcome.waitsForOther) {
                emit waitingForOtherInstallation(true);
                emit waitingForOtherInstallation(false);
            }
            if (m_outcome.installsEngine) {
                // Copying the recorder library to the target lets the checker's bind find a
                // working adapter afterwards.
                QFile::copy(WbaRecorderLibrary::path(), m_target);
            }
            // The stop signal after which the checker reads the outcome getters.
            emit running(false);
        });
    }
    void abort() override
    {
        // Only records the request; the queued work still runs, and the request shows up through
        // isAborted.
        m_abortAsked = true;
    }

private:
    Outcome m_outcome;
    QString m_target;
    bool m_abortAsked = false;
};

// Counts progress reports, records waiting states, and can answer the cancel question at once.
class FakeProgressDialog : public AbstractCcAppOperationProgressDialog
{
    Q_OBJECT

public:
    using AbstractCcAppOperationProgressDialog::AbstractCcAppOperationProgressDialog;
    // Counts onProgressChanged calls.
    int progressCalls = 0;

public slots:
    void onProgressChanged(qlonglong, qlonglong) override
    {
        ++progressCalls;
        // The user confirms the cancel question as soon as the download shows progress.
        if (confirmsCancel) {
            // Requests an abort from within the first progress report.
            emit abortRequested();
        }
    }

    void onWaitingForOtherInstallation(bool waiting) override
    {
        // Records each waiting state in order, e.g. {true, false} for one wait.
        waitingShown << waiting;
    }

public:
    bool confirmsCancel = false;
    QList<bool> waitingShown;
};

/** The checker with scripted installations and a scripted connection-error box. */
class ScriptedChecker : public CcAppWbaModuleChecker
{
    Q_OBJECT

public:
    using CcAppWbaModuleChecker::CcAppWbaModuleChecker;

    // One outcome per installer, taken from the front; an empty list yields a default Outcome with
    // every flag off.
    QList<Outcome> outcomes;
    // One answer per box, from the front; once the list is empty the answer is false.
    QList<bool> retryAnswers;
    bool hasInstaller = true;
    bool userCancelsDuringDownload = false;
    // Where installsEngine copies the adapter; empty unless the test sets it.
    QString target;
    int installers = 0;
    int dialogs = 0;
    int boxes = 0;
    // QPointer turns null once the checker deletes a dialog, which the tests observe.
    QList<QPointer<FakeProgressDialog>> madeDialogs;

protected:
    AbstractCcAppWbaModuleInstaller* createInstaller() override
    {
        // Without an installer the check fails straight away.
        if (!hasInstaller) {
            return nullptr;
        }
        ++installers;
        return new FakeInstaller(outcomes.isEmpty() ? Outcome() : outcomes.takeFirst(), target, this);
    }
    AbstractCcAppOperationProgressDialog* createProgressDialog(AbstractCcAppWbaModuleInstaller*) override
    {
        ++dialogs;
        // Made without a parent and recorded so tests can inspect and watch it.
        auto* dialog = new FakeProgressDialog;
        dialog->confirmsCancel = userCancelsDuringDownload;
        madeDialogs << dialog;
        return dialog;
    }
    bool askRetry() override
    {
        ++boxes;
        // Pops the next answer, or returns false when none are left.
        return !retryAnswers.isEmpty() && retryAnswers.takeFirst();
    }
    void showInstallError(const QString& reason) override
    {
        // Records every reason so tests can compare the exact list.
        errorsShown << reason;
    }

public:
    QStringList errorsShown;
};
} // namespace

/** The browser engine check: binding, installation outcomes, retries and cancellation. */
class TestCcAppWbaModuleChecker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testPresentAdapterFinishesInsideCheck();
    void testMissingEngineWithoutInstallerFails();
    void testInstallationOutcomes_data();
    void testInstallationOutcomes();
    void testLaunchErrorShown_data();
    void testLaunchErrorShown();
    void testRetryTwiceThenCancel();
    void testUserCancelsDuringDownload();

private:
    // Recreated per test, so each test starts with an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<WbaEntryLibrary> m_holder;
    QSharedPointer<CcAppMainWindowManager> m_manager;
};

void TestCcAppWbaModuleChecker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder has no adapter yet.
    m_holder = std::make_shared<WbaEntryLibrary>(m_dir->filePath(QStringLiteral("libcefview.so")));
    // A fresh manager per test, so currentWindow reflects only this test's dialog.
    m_manager = QSharedPointer<CcAppMainWindowManager>::create();
}

void TestCcAppWbaModuleChecker::testPresentAdapterFinishesInsideCheck()
{
    // With the adapter already in place the checker binds directly.
    QVERIFY(QFile::copy(WbaRecorderLibrary::path(), m_holder->fileName()));
    ScriptedChecker checker(m_holder, {}, m_manager);
    QSignalSpy finished(&checker, &AbstractCcAppWbaModuleChecker::finished);
    checker.check();
    // finished fires inside check() itself, not later.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(m_holder->entry());
    QCOMPARE(checker.installers, 0);
    // No installer or dialog is made.
    QCOMPARE(checker.dialogs, 0);
}

void TestCcAppWbaModuleChecker::testMissingEngineWithoutInstallerFails()
{
    ScriptedChecker checker(m_holder, {}, m_manager);
    checker.hasInstaller = false;
    QSignalSpy finished(&checker, &AbstractCcAppWbaModuleChecker::finished);
    checker.check();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // A failure without an installer is not a user cancel.
    QVERIFY(!checker.isCancelledByUser());
}

void TestCcAppWbaModuleChecker::testInstallationOutcomes_data()
{
    QTest::addColumn<int>("downloadError");
    QTest::addColumn<bool>("launchFailed");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<bool>("installsEngine");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("waitsForOther");
    // Columns after the outcome: ok, cancelled, box count, then waitsForOther.
    QTest::addRow("aborted") << 0 << false << true << false << false << true << 0 << false;
    // An abort outranks the download error, so no retry box is asked.
    QTest::addRow("aborted after a download error") << 5 << false << true << false << false << true << 0 << false;
    // The error brings one box; with no scripted answers it returns false, which counts as a user
    // cancel.
    QTest::addRow("download error, then Cancel") << 5 << false << false << false << false << true << 1 << false;
    QTest::addRow("launch failed") << 0 << true << false << false << false << false << 0 << false;
    // Another copy of the installer (the one the task service ran) installed it; this one failed.
    QTest::addRow("launch failed, engine installed") << 0 << true << false << true << true << false << 0 << false;
    QTest::addRow("installed") << 0 << false << false << true << true << false << 0 << false;
    QTest::addRow("installed after waiting for another") << 0 << false << false << true << true << false << 0 << true;
    // No error reported, yet no adapter appeared, so the check fails without counting as a cancel.
    QTest::addRow("installed but still no engine") << 0 << false << false << false << false << false << 0 << false;
}

void TestCcAppWbaModuleChecker::testInstallationOutcomes()
{
    QFETCH(int, downloadError);
    QFETCH(bool, launchFailed);
    QFETCH(bool, aborted);
    QFETCH(bool, installsEngine);
    QFETCH(bool, ok);
    QFETCH(bool, cancelled);
    QFETCH(int, boxes);
    QFETCH(bool, waitsForOther);

    ScriptedChecker checker(m_holder, {}, m_manager);
    checker.target = m_holder->fileName();
    // Positional order: downloadError, launchFailed, aborted, installsEngine, waitsForOther;
    // launchError stays empty.
    checker.outcomes << Outcome {downloadError, launchFailed, aborted, installsEngine, waitsForOther};
    QSignalSpy finished(&checker, &AbstractCcAppWbaModuleChecker::finished);
    checker.check();
    // The installer's work is queued, so nothing has finished yet.
    QCOMPARE(finished.count(), 0);
    // The installation's dialog is what a request to show the program brings up meanwhile.
    QCOMPARE(m_manager->currentWindow(), checker.madeDialogs.first().data());
    // Waits up to five seconds for the queued install to end.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), ok);
    QCOMPARE(checker.isCancelledByUser(), cancelled);
    QCOMPARE(checker.boxes, boxes);
    QCOMPARE(checker.installers, 1);
    // The holder has an entry only when the check succeeded.
    QCOMPARE(static_cast<bool>(m_holder->entry()), ok);
    QCOMPARE(checker.madeDialogs.first()->progressCalls, 1);
    // The dialog sees the waiting pair only when the outcome waited.
    QCOMPARE(checker.madeDialogs.first()->waitingShown, waitsForOther ? (QList<bool> {true, false}) : QList<bool>());
    // The dialog is released once the installer stopped.
    QTRY_VERIFY(!checker.madeDialogs.first());
}

void TestCcAppWbaModuleChecker::testLaunchErrorShown_data()
{
    QTest::addColumn<bool>("installsEngine");
    QTest::addColumn<QStringList>("shown");

    // The same reason the outcome reports, shown only when the engine is still missing.
    const QString reason = QStringLiteral("The install lock of /opt/tavdesk cannot be used: its lock file is a link");
    QTest::addRow("engine still missing") << false << QStringList {reason};
    QTest::addRow("engine there all the same") << true << QStringList();
}

void TestCcAppWbaModuleChecker::testLaunchErrorShown()
{
    QFETCH(bool, installsEngine);
    QFETCH(QStringList, shown);
    ScriptedChecker checker(m_holder, {}, m_manager);
    checker.target = m_holder->fileName();
    // A failed launch with no download error and no abort.
    Outcome outcome {0, true, false, installsEngine};
    outcome.launchError = QStringLiteral("The install lock of /opt/tavdesk cannot be used: its lock file is a link");
    checker.outcomes << outcome;
    QSignalSpy finished(&checker, &AbstractCcAppWbaModuleChecker::finished);
    checker.check();
    QVERIFY(finished.wait(5000));
    // The outcome depends only on whether the adapter is there afterwards.
    QCOMPARE(finished.first().first().toBool(), installsEngine);
    // The reason is shown only when the adapter is still missing.
    QCOMPARE(checker.errorsShown, shown);
    // A failure, never a wait for somebody else.
    QCOMPARE(checker.madeDialogs.value(0) ? checker.madeDialogs.first()->waitingShown : QList<bool>(), QList<bool>());
}

void TestCcAppWbaModuleChecker::testRetryTwiceThenCancel()
{
    ScriptedChecker checker(m_holder, {}, m_manager);
    // Three failing downloads answered yes, yes, no: three installers, three dialogs and three
    // boxes, ending as a user cancel.
    checker.outcomes << Outcome {7, false, false, false} << Outcome {7, false, false, false}
                     << Outcome {7, false, false, false};
    checker.retryAnswers << true << true << false;
    QSignalSpy finished(&checker, &AbstractCcAppWbaModuleChecker::finished);
    checker.check();
    QVERIFY(finished.wait(5000));
    // Let any late signal show up.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(checker.installers, 3);
    QCOMPARE(checker.dialogs, 3);
    QCOMPARE(checker.boxes, 3);
    QVERIFY(checker.isCancelledByUser());
}

void TestCcAppWbaModuleChecker::testUserCancelsDuringDownload()
{
    ScriptedChecker checker(m_holder, {}, m_manager);
    // The dialog requests an abort on the first progress report, before the queued copy runs.
    checker.userCancelsDuringDownload = true;
    // The adapter still gets copied, yet the result is false, because the abort request makes
    // isAborted true.
    checker.outcomes << Outcome {0, false, false, true};
    QSignalSpy finished(&checker, &AbstractCcAppWbaModuleChecker::finished);
    checker.check();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(checker.isCancelledByUser());
    // An abort brings no retry box.
    QCOMPARE(checker.boxes, 0);
}

QTEST_MAIN(TestCcAppWbaModuleChecker)
#include "TestCcAppWbaModuleChecker.moc"
