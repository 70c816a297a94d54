// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QLibrary>
#include <QTest>

#include "kescl/notifications/UiNotificationViewInfo.h"
#include "kescl/notifications/WinUniversalAppFeatures.h"
#include "kescl/notifications/WinUniversalAppFeaturesEntry.h"
#include "uwpbridge/NotificationEventRecorder.h"
#include "uwpbridge/linux/FakeNotificationServer.h"

namespace
{
// The generous limit covers the round trips over the session bus to the fake server.
constexpr int kWaitMs = 20000;
using Events = std::vector<NotificationEventRecorder::Event>;
} // namespace

/**
 * The real libuwpbridge.so as a host loads it: its one export, and toast events that the host,
 * with its own copy of the event classes, recognises by their run-time class.
 */
class TestUwpBridgeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testOneFeaturesObject();
    void testEventsRecognisedAcrossLibrary();

private:
    WinUniversalAppFeatures* features();

    // TAV_BIN_DIR is a build-time macro, so the test loads the library the build just made.
    QLibrary m_library {QStringLiteral(TAV_BIN_DIR "/libuwpbridge.so")};
    WinUniversalAppFeaturesEntry m_entry = nullptr;
};

void TestUwpBridgeLibrary::initTestCase()
{
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    // Resolves the export by its shared name constant, the same way a host does.
    m_entry = reinterpret_cast<WinUniversalAppFeaturesEntry>(m_library.resolve(kWinUniversalAppFeaturesEntryName));
    QVERIFY(m_entry);
}

WinUniversalAppFeatures* TestUwpBridgeLibrary::features()
{
    // Each call goes through the library's export again instead of caching its result.
    return m_entry();
}

void TestUwpBridgeLibrary::testOneFeaturesObject()
{
    WinUniversalAppFeatures* first = features();
    QVERIFY(first);
    // A second call must return the same object.
    QCOMPARE(features(), first);
    QVERIFY(first->init(1));
    QVERIFY(first->uninit());
    QVERIFY(first->createUwpAppInfo());
    // The library's UwpAppInfo treats kind 3 as unknown and gives an empty path.
    QVERIFY(first->createUwpAppInfo()->folderPath(3).empty());
}

void TestUwpBridgeLibrary::testEventsRecognisedAcrossLibrary()
{
    FakeNotificationServer server;
    QVERIFY(server.start());
    QVERIFY(features()->init(1));
    std::unique_ptr<BaseUiNotificationsManager> manager = features()->createToastsNotificationsManager(L"Tavora");
    QVERIFY(manager);
    NotificationEventRecorder recorder;
    // Takes a raw pointer, so the recorder must be removed before it goes out of scope.
    manager->addVaEventsConsumer(&recorder);

    UiNotificationViewInfo info;
    info.title = "Tavora";
    info.text = "A table for two is waiting for you.";
    info.timeoutHintInSeconds = 15;
    // Ids are taken before either toast is shown.
    const uint32_t clicked = manager->newNotificationId();
    const uint32_t closed = manager->newNotificationId();
    manager->showNotification(clicked, info);
    manager->showNotification(closed, info);
    // Waits until both Notify calls have reached the server. calls() holds them in showing order,
    // so entry 0 is the clicked toast and entry 1 the closed one.
    QTRY_COMPARE_WITH_TIMEOUT(server.calls().size(), 2, kWaitMs);
    server.invokeAction(server.calls().at(0).id);
    // Close reason 1 must come back as event 1.
    server.closeNotification(server.calls().at(1).id, 1);

    // A click gives event 0 and a close gives event 1. Both arrive with the manager's own ids, not
    // the server's.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events(), Events({{clicked, 0}, {closed, 1}}), kWaitMs);
    QCOMPARE(recorder.unrecognised(), 0);
    manager->removeVaEventsConsumer(&recorder);
    // The host deletes the manager through the interface it knows.
    manager.reset();
    // uninit runs only after the manager is destroyed.
    QVERIFY(features()->uninit());
}

QTEST_GUILESS_MAIN(TestUwpBridgeLibrary)
#include "TestUwpBridgeLibrary.moc"
