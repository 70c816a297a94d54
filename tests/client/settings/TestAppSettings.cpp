// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "client/settings/AppSettings.h"
#include "support/TestClientProfile.h"

// Each test builds an AppSettings over the QSettings store of the scratch profile, then compares
// what the object reports with what the store and its file hold.
class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testDefaults();
    void testReadsOnce();
    void testSignalingSetters_data();
    void testSignalingSetters();
    void testPlainSettersAlwaysWrite_data();
    void testPlainSettersAlwaysWrite();
    void testIdentityIsReadOnly_data();
    void testIdentityIsReadOnly();

private:
    QByteArray settingsFileText() const;

    std::unique_ptr<TestClientProfile> m_env;
};

void TestAppSettings::initTestCase()
{
    // A QVERIFY failure in initTestCase makes QTest skip every test function, so nothing runs
    // against an unusable profile.
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
}

void TestAppSettings::init()
{
    // QTest calls init before each test function and each data row, so no key written by an
    // earlier row leaks into the next; testDefaults depends on starting from an empty store.
    QSettings().clear();
}

QByteArray TestAppSettings::settingsFileText() const
{
    // Reads the raw file so a test can tell a value that reached disk from one held only in
    // memory; a missing or unreadable file gives an empty array, and any contains() check on it
    // then fails.
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestAppSettings::testDefaults()
{
    const AppSettings settings;
    QVERIFY(settings.uuid().isEmpty());
    QVERIFY(settings.promoCode().isEmpty());
    QVERIFY(!settings.promoCodeAsked());
    QVERIFY(!settings.promoCodeActivated());
    QVERIFY(settings.accountId().isEmpty());
    QVERIFY(settings.accountPwd().isEmpty());
    QVERIFY(settings.affiliateCode().isEmpty());
    QCOMPARE(settings.promoCoins(), 0);
    QCOMPARE(settings.friendsPromoCoins(), 0);
    QVERIFY(settings.bundleName().isEmpty());
    QVERIFY(settings.bundleUuid().isEmpty());
}

void TestAppSettings::testReadsOnce()
{
    // The keys double as property names, so one map drives both the store writes and the
    // property() reads below.
    const QVariantMap stored = {
        {"uuid", "{00000000-0000-4000-8000-000000000001}"},
        {"promoCode", "SPRING"},
        {"promoCodeAsked", true},
        {"promoCodeActivated", true},
        {"accountId", "guest@tavora.example"},
        {"accountPwd", "pa55 word"},
        {"affiliateCode", "aff-7"},
        {"promoCoins", 12},
        {"friendsPromoCoins", 3},
        {"bundleName", "Partner"},
        {"bundleUuid", "{bundle}"},
    };
    QSettings store;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        store.setValue(it.key(), it.value());
    }
    store.sync();

    const AppSettings settings;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // property() goes through the meta-object, so each key must name a declared property; an
        // unknown name gives an invalid QVariant and the compare fails.
        QCOMPARE(settings.property(qPrintable(it.key())), it.value());
    }

    // Later changes of the store stay unseen by an object made before them.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Every key, numbers and bools included, is overwritten with the text "changed".
        store.setValue(it.key(), QStringLiteral("changed"));
    }
    store.sync();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // The old values still come back: the object keeps what it read when it was built.
        QCOMPARE(settings.property(qPrintable(it.key())), it.value());
    }
    // A newly built object reads the store again and so sees the new text.
    QCOMPARE(AppSettings().accountId(), QStringLiteral("changed"));
}

void TestAppSettings::testSignalingSetters_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");

    QTest::addRow("accountId") << "accountId" << QVariant("guest@tavora.example");
    // The quotes, the '=' and the blank check that the value is written to the file and read back
    // unchanged.
    QTest::addRow("accountPwd") << "accountPwd" << QVariant("s3cr=t \"pwd\"");
    QTest::addRow("affiliateCode") << "affiliateCode" << QVariant("aff-7");
    QTest::addRow("promoCoins") << "promoCoins" << QVariant(42);
    // A negative count is accepted and stored as given.
    QTest::addRow("friendsPromoCoins") << "friendsPromoCoins" << QVariant(-1);
}

void TestAppSettings::testSignalingSetters()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    AppSettings settings;
    const QByteArray name = property.toLatin1();
    // The "2" prefix is the marker Qt's SIGNAL() macro adds to a signal signature, so for
    // accountId the spy watches accountIdChanged(); isValid() is false when no such signal exists.
    QSignalSpy changed(&settings, QByteArray("2" + name + "Changed()").constData());
    QVERIFY(changed.isValid());

    // setProperty returns true only when the property exists and can be written.
    QVERIFY(settings.setProperty(name.constData(), value));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.property(name.constData()), value);
    // Written through to the file at once.
    QVERIFY(settingsFileText().contains(name + '='));
    QCOMPARE(QSettings().value(property).toString(), value.toString());

    // The same value again: no signal and no write, whatever the store holds meanwhile.
    QSettings().setValue(property, QStringLiteral("elsewhere"));
    // The setter compares the new value with its cached value, not with the store, so an equal
    // value emits nothing and leaves "elsewhere" in place.
    QVERIFY(settings.setProperty(name.constData(), value));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(QSettings().value(property).toString(), QStringLiteral("elsewhere"));
}

void TestAppSettings::testPlainSettersAlwaysWrite_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");

    QTest::addRow("promoCode") << "promoCode" << QVariant("SPRING");
    QTest::addRow("promoCodeAsked") << "promoCodeAsked" << QVariant(true);
    QTest::addRow("promoCodeActivated") << "promoCodeActivated" << QVariant(true);
}

// These setters are the counterpart: they have no change check, so every call writes.
void TestAppSettings::testPlainSettersAlwaysWrite()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    AppSettings settings;
    const QByteArray name = property.toLatin1();
    QVERIFY(settings.setProperty(name.constData(), value));
    QCOMPARE(settings.property(name.constData()), value);
    QVERIFY(settingsFileText().contains(name + '='));

    // The same value is written again over whatever the store holds meanwhile.
    QSettings().setValue(property, QStringLiteral("elsewhere"));
    QVERIFY(settings.setProperty(name.constData(), value));
    // The store goes back from "elsewhere" to the value, even though the cached value did not
    // change.
    QCOMPARE(QSettings().value(property).toString(), value.toString());
    // None of these three properties declares a NOTIFY signal.
    QCOMPARE(
        settings.metaObject()->property(settings.metaObject()->indexOfProperty(name.constData())).hasNotifySignal(),
        false);
}

void TestAppSettings::testIdentityIsReadOnly_data()
{
    QTest::addColumn<QString>("property");
    QTest::addRow("uuid") << "uuid";
    QTest::addRow("bundleName") << "bundleName";
    QTest::addRow("bundleUuid") << "bundleUuid";
}

void TestAppSettings::testIdentityIsReadOnly()
{
    QFETCH(QString, property);
    // The value is put in the store before the object exists, so the object reads it at
    // construction.
    QSettings().setValue(property, QStringLiteral("from outside"));
    AppSettings settings;
    // setProperty returns false for a property that has no WRITE accessor.
    QVERIFY(!settings.setProperty(qPrintable(property), QStringLiteral("changed")));
    QCOMPARE(settings.property(qPrintable(property)).toString(), QStringLiteral("from outside"));
    // The rejected write leaves the store as it was.
    QCOMPARE(QSettings().value(property).toString(), QStringLiteral("from outside"));
}

QTEST_GUILESS_MAIN(TestAppSettings)
#include "TestAppSettings.moc"
