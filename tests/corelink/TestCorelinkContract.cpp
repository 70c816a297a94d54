// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "corelink/AbstractDataAsyncProcessor.h"
#include "corelink/AbstractDownloadModule.h"
#include "corelink/AbstractDownloadsPack.h"
#include "corelink/AbstractIncomingDownloadsProcessor.h"
#include "corelink/AbstractNetworkAccessChief.h"
#include "corelink/DownloadsPluginEntry.h"
#include "corelink/QtAppAbstractSettingsManager.h"
#include "corelink/QtToggleSwitchObject.h"
#include "support/FakeDownload.h"
#include "support/TestVirtualSlot.h"

namespace
{

/** QObject's last virtual operation; the classes' own follow it. */
struct QObjectProbe : QObject
{
    // disconnectNotify's slot is taken as the last of QObject's virtuals. Each class's own
    // virtuals are then expected to be numbered from one past it.
    static qint64 lastSlot()
    {
        return slotOf(&QObjectProbe::disconnectNotify);
    }
};

// The probe derives from the class only so that it may name the protected virtuals, such as
// initializeSelfBefore, through its own scope.
struct ComplexProbe : QtAbstractComplexModule
{
    static QVector<qint64> ownSlots()
    {
        return {slotOf(&ComplexProbe::initialize), slotOf(&ComplexProbe::initializeSelfBefore),
            slotOf(&ComplexProbe::initializeSelfAfter), slotOf(&ComplexProbe::onModuleInitializeRunning)};
    }
};

// Produces count values starting at first. For example, consecutive(5, 3) is {5, 6, 7}, and a
// count of 0 gives an empty vector.
QVector<qint64> consecutive(qint64 first, int count)
{
    QVector<qint64> expected;
    for (int i = 0; i < count; ++i) {
        expected.append(first + i);
    }
    return expected;
}

// Overrides only these three operations, so all others keep their base behaviour, which
// testBaseDefaults checks.
class NullDownloadModule : public AbstractDownloadModule
{
public:
    QString name() const override
    {
        return QStringLiteral("null");
    }
    bool supportsUrl(const QUrl& /*url*/) const override
    {
        return false;
    }
    std::unique_ptr<AbstractDownload> createDownload(
        qint64 /*id*/, const QSharedPointer<AbstractNetworkAccessChief>& /*chief*/, QObject* /*parent*/) override
    {
        return nullptr;
    }
};

// Records whatever setValues receives so that a queued call by name can be checked once it has
// run.
class NullSettingsManager : public QtAppAbstractSettingsManager
{
public:
    QString value(const QString& /*name*/) const override
    {
        return {};
    }
    QString defaultValue(const QString& /*name*/) const override
    {
        return {};
    }
    bool contains(const QString& /*name*/) const override
    {
        return false;
    }
    QStringList names() const override
    {
        return {};
    }
    QtStringsPairVector values() const override
    {
        return {};
    }
    void remove(const QString& /*name*/) override
    {
    }
    bool sync() override
    {
        return true;
    }
    void setValues(QtStringsPairVector v, QString source) override
    {
        received = v;
        receivedSource = source;
    }
    void resetToDefaults() override
    {
    }
    QtStringsPairVector received;
    // Starts non-empty so the test can tell that the call really overwrote it.
    QString receivedSource = QStringLiteral("unset");
};
} // namespace

class TestCorelinkContract : public QObject
{
    Q_OBJECT

private slots:
    void testVirtualOrder_data();
    void testVirtualOrder();
    void testBaseDefaults();
    void testQobjectCastAcrossTheLibrary();
    void testSettingsManagerTypes();
    void testDownloadCommandCrossesQueued();
};

void TestCorelinkContract::testVirtualOrder_data()
{
    QTest::addColumn<QVector<qint64>>("actual");
    QTest::addColumn<QVector<qint64>>("expected");
    // Each row lists a class's virtuals in declaration order and expects them to take consecutive
    // slots from the given start. Any reordering or insertion shifts the numbers and fails the
    // row.
    const qint64 first = QObjectProbe::lastSlot() + 1;

    // The tenth entry is AbstractNetworkConsumerWithExtraTasks::isRunning, so this row spans slots
    // first through first + 9.
    QTest::addRow("AbstractNetworkConsumer") << QVector<qint64> {slotOf(&AbstractNetworkConsumer::id),
        slotOf(&AbstractNetworkConsumer::setNetworkSettings), slotOf(&AbstractNetworkConsumer::networkSettings),
        slotOf(&AbstractNetworkConsumer::setNetworkUsageSettings),
        slotOf(&AbstractNetworkConsumer::networkUsageSettings), slotOf(&AbstractNetworkConsumer::connectionsMap),
        slotOf(&AbstractNetworkConsumer::speed), slotOf(&AbstractNetworkConsumer::lastError),
        slotOf(&AbstractNetworkConsumer::clearLastError), slotOf(&AbstractNetworkConsumerWithExtraTasks::isRunning)}
                                             << consecutive(first, 10);
    // The download's own virtuals are expected to follow the ten of the row above: first + 10
    // through first + 21.
    QTest::addRow("AbstractDownload") << QVector<qint64> {slotOf(&AbstractDownload::info),
        slotOf(&AbstractDownload::setInfo), slotOf(&AbstractDownload::updateInfoFields),
        slotOf(&AbstractDownload::supportedDestinations), slotOf(&AbstractDownload::setWritersThread),
        slotOf(&AbstractDownload::resourceVersionSelector), slotOf(&AbstractDownload::setSettings),
        slotOf(&AbstractDownload::settings), slotOf(&AbstractDownload::setupBySourceDownload),
        slotOf(&AbstractDownload::currentTasks), slotOf(&AbstractDownload::tasksProgress),
        slotOf(&AbstractDownload::doCommand)}
                                      << consecutive(first + 10, 12);
    QTest::addRow("QtAbstractComplexModule") << ComplexProbe::ownSlots() << consecutive(first, 4);
    // The module's virtuals are expected to follow the complex module's four: first + 4 through
    // first + 8.
    QTest::addRow("AbstractDownloadModule") << QVector<qint64> {slotOf(&AbstractDownloadModule::name),
        slotOf(&AbstractDownloadModule::supportedSource), slotOf(&AbstractDownloadModule::supportsUrl),
        slotOf(&AbstractDownloadModule::createDownload), slotOf(&AbstractDownloadModule::state)}
                                            << consecutive(first + 4, 5);
    QTest::addRow("AbstractNetworkAccessChief")
        << QVector<qint64> {slotOf(&AbstractNetworkAccessChief::acquireNetworkAccessManager),
               slotOf(&AbstractNetworkAccessChief::releaseNetworkAccessManager),
               slotOf(&AbstractNetworkAccessChief::networkSettings),
               slotOf(&AbstractNetworkAccessChief::networkUsageSettings),
               slotOf(&AbstractNetworkAccessChief::setNetworkUsageSettings), slotOf(&AbstractNetworkAccessChief::proxy),
               slotOf(&AbstractNetworkAccessChief::setProxy), slotOf(&AbstractNetworkAccessChief::setProxyFactory),
               slotOf(&AbstractNetworkAccessChief::queryProxy), slotOf(&AbstractNetworkAccessChief::consumersStats)}
        << consecutive(first, 10);
    QTest::addRow("AbstractDataAsyncProcessor") << QVector<qint64> {slotOf(&AbstractDataAsyncProcessor::open),
        slotOf(&AbstractDataAsyncProcessor::close), slotOf(&AbstractDataAsyncProcessor::processData)}
                                                << consecutive(first + 5, 3);
    QTest::addRow("AbstractIncomingDownloadsProcessor")
        << QVector<qint64> {slotOf(&AbstractIncomingDownloadsProcessor::isBusy),
               slotOf(&AbstractIncomingDownloadsProcessor::process)}
        << consecutive(first, 2);
    // An offset of 7 means seven virtual slots are expected between QObject's and setValues.
    QTest::addRow("QtAppAbstractSettingsManager") << QVector<qint64> {slotOf(&QtAppAbstractSettingsManager::setValues),
        slotOf(&QtAppAbstractSettingsManager::resetToDefaults)}
                                                  << consecutive(first + 7, 2);
    QTest::addRow("QtToggleSwitchObject")
        << QVector<qint64> {slotOf(&QtToggleSwitchObject::switchedOn)} << consecutive(first, 1);
    // These are expected at slots 0 and 1, so no virtual precedes them, not even QObject's.
    QTest::addRow("DownloadsPluginEntry")
        << QVector<qint64> {slotOf(&DownloadsPluginEntry::moduleNames), slotOf(&DownloadsPluginEntry::createModule)}
        << consecutive(0, 2);
}

void TestCorelinkContract::testVirtualOrder()
{
    QFETCH(QVector<qint64>, actual);
    QFETCH(QVector<qint64>, expected);
    // Whole vectors are compared so a failure shows every slot of the row at once.
    QCOMPARE(actual, expected);
}

// Checks the base results a class gets when it does not override them. resourceVersionSelector is
// null and setupBySourceDownload is false on the download. On a fresh module, supportedSource and
// initFailed(true) are false, needExit is false, and state is empty.
void TestCorelinkContract::testBaseDefaults()
{
    FakeDownload download(3);
    QCOMPARE(download.id(), qint64(3));
    QVERIFY(!download.resourceVersionSelector());
    QVERIFY(!download.setupBySourceDownload(QSharedPointer<AbstractDownload>(new FakeDownload(4))));
    NullDownloadModule module;
    QVERIFY(!module.supportedSource(&download));
    QVERIFY(module.state().isEmpty());
    QVERIFY(!module.initFailed(true));
    QVERIFY(!module.needExit());
}

void TestCorelinkContract::testQobjectCastAcrossTheLibrary()
{
    FakeDownload download(1);
    QObject* object = &download;
    // qobject_cast only succeeds toward classes that carry Q_OBJECT, so each successful cast shows
    // that level of the hierarchy has its meta-object. The pack cast must fail because the
    // download is not a pack.
    QCOMPARE(qobject_cast<AbstractDownload*>(object), &download);
    QCOMPARE(qobject_cast<AbstractNetworkConsumerWithExtraTasks*>(object), &download);
    QCOMPARE(qobject_cast<AbstractNetworkConsumer*>(object), &download);
    QVERIFY(!qobject_cast<AbstractDownloadsPack*>(object));
    NullDownloadModule module;
    QCOMPARE(qobject_cast<QtAbstractComplexModule*>(static_cast<QObject*>(&module)), &module);
    QVERIFY(download.inherits("AbstractDownload"));
}

void TestCorelinkContract::testSettingsManagerTypes()
{
    NullSettingsManager manager;
    QVERIFY(QMetaType::type("QtStringsPairVector") != QMetaType::UnknownType);
    const QtStringsPairVector values {{QStringLiteral("a"), QStringLiteral("1")}};
    // Callable with the values alone, queued by name.
    QVERIFY(QMetaObject::invokeMethod(&manager, "setValues", Qt::QueuedConnection, Q_ARG(QtStringsPairVector, values)));
    QTRY_COMPARE(manager.received, values);
    // An empty source afterwards shows that the second parameter took an empty default instead of
    // keeping "unset".
    QCOMPARE(manager.receivedSource, QString());
}

void TestCorelinkContract::testDownloadCommandCrossesQueued()
{
    FakeDownload download(1);
    QVERIFY(QMetaObject::invokeMethod(
        &download, "doCommand", Qt::QueuedConnection, Q_ARG(AbstractDownloadCommand, AbstractDownloadCommand::Stop)));
    QTRY_COMPARE(download.commands(), QVector<AbstractDownloadCommand> {AbstractDownloadCommand::Stop});
    // The type is checked after the queued call has been delivered.
    QVERIFY(QMetaType::type("AbstractDownloadCommand") != QMetaType::UnknownType);
}

QTEST_GUILESS_MAIN(TestCorelinkContract)
#include "TestCorelinkContract.moc"
