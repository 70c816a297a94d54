// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "uwpbridge/UwpAppInfo.h"
#include "uwpbridge/WinRuntimeThreadState.h"
#include "uwpbridge/WinToastsNotificationsManager.h"
#include "uwpbridge/WinUniversalAppFeaturesLib.h"

/** The features object: the runtime's initialisation by flags, and the objects it makes. */
class TestWinUniversalAppFeaturesLib : public QObject
{
    Q_OBJECT

private slots:
    void testCallerKeepsRuntime();
    void testLibraryInitialisesRuntime();
    void testToastManagerCountsIdsFromOne();
};

void TestWinUniversalAppFeaturesLib::testCallerKeepsRuntime()
{
    // The count is expected to be 0 here, so the thread starts this test with the runtime
    // uninitialised.
    WinUniversalAppFeaturesLib features;
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 0);
    QVERIFY(features.init(WinUniversalAppFeaturesLib::kCallerKeepsRuntime));
    // With this flag, neither init nor uninit changes the thread's count.
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 0);
    QVERIFY(features.uninit());
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 0);

    // The caller's own initialisation stays untouched as well.
    QVERIFY(WinRuntimeThreadState::initialize());
    QVERIFY(features.init(WinUniversalAppFeaturesLib::kCallerKeepsRuntime));
    QVERIFY(features.uninit());
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 1);
    WinRuntimeThreadState::uninitialize();
}

void TestWinUniversalAppFeaturesLib::testLibraryInitialisesRuntime()
{
    WinUniversalAppFeaturesLib features;
    // Flags 0 make the library initialise the runtime itself.
    QVERIFY(features.init(0));
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 1);
    // An initialised thread counts as success, and each init is undone by one uninit.
    QVERIFY(features.init(0));
    // The second init counts as success and raises the count to 2.
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 2);
    QVERIFY(features.uninit());
    QVERIFY(features.uninit());
    // Two uninits bring the count back to 0.
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 0);
    // An extra uninit still reports success, and the count stays at 0 instead of going below it.
    QVERIFY(features.uninit());
    QCOMPARE(WinRuntimeThreadState::initializationCount(), 0);
}

void TestWinUniversalAppFeaturesLib::testToastManagerCountsIdsFromOne()
{
    WinUniversalAppFeaturesLib features;
    const std::unique_ptr<BaseUiNotificationsManager> manager = features.createToastsNotificationsManager(L"Tavora");
    QVERIFY(manager);
    // The reference cast throws if the manager is not a WinToastsNotificationsManager. The app id
    // is passed through as given.
    QCOMPARE(dynamic_cast<WinToastsNotificationsManager&>(*manager).appId(), std::wstring(L"Tavora"));
    QCOMPARE(manager->newNotificationId(), 1u);
    QCOMPARE(manager->newNotificationId(), 2u);
    // Each manager counts on its own.
    QCOMPARE(features.createToastsNotificationsManager(L"Tavora")->newNotificationId(), 1u);
    // The object is destroyed at the end of this statement. Only its dynamic type is checked.
    QVERIFY(dynamic_cast<UwpAppInfo*>(features.createUwpAppInfo().get()));
}

QTEST_APPLESS_MAIN(TestWinUniversalAppFeaturesLib)
#include "TestWinUniversalAppFeaturesLib.moc"
