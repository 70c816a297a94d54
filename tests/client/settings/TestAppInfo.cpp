// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>
#include <QTest>
#include <QUrl>

#include "client/settings/AppInfo.h"
#include "support/TestClientProfile.h"
#include "wba/EngineInfo.h"

namespace
{
// Default start address used whenever no test address applies; kUnsupported is the start address
// when the engine is an unusable Internet Explorer.
const QString kServiceStart = QStringLiteral("https://app.tavora.example/desktop_init/");
const QString kUnsupported = QStringLiteral("https://app.tavora.example/desktop_init/unsupported");
// Both Owner and User bits are listed so the comparisons below match the whole mode Qt reports for
// a file owned by the running user.
const QFileDevice::Permissions kOwnerOnly
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// An invalid QVariant removes the key, so a data row can mean "never set", which is distinct from
// an empty string or false.
void setOrRemove(const QString& key, const QVariant& value)
{
    QSettings settings;
    if (value.isValid()) {
        settings.setValue(key, value);
    } else {
        settings.remove(key);
    }
}
} // namespace

// Checks the AppInfo functions against the QSettings of a throwaway client profile; init empties
// the settings before every row so no row sees another row's values.
class TestAppInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testUserAgents();
    void testWebUiBaseUrl_data();
    void testWebUiBaseUrl();
    void testWebUiStartUrl_data();
    void testWebUiStartUrl();
    void testServerGetParameters_data();
    void testServerGetParameters();
    void testInternetExplorerUsable_data();
    void testInternetExplorerUsable();
    void testIsIeEngine_data();
    void testIsIeEngine();
    void testJsCallsLogFileNameOnlyInTestMode();
    void testSecureSettingsFile_data();
    void testSecureSettingsFile();

private:
    // INI file under the profile's config home that holds the Internet zone scripting policy read
    // by isInternetExplorerUsable.
    QString internetZoneFile() const;

    std::unique_ptr<TestClientProfile> m_env;
};

void TestAppInfo::initTestCase()
{
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
}

void TestAppInfo::init()
{
    // Both the app settings and the zone file are cleared, so a row with no policy really has
    // none.
    QSettings().clear();
    QSettings(internetZoneFile(), QSettings::IniFormat).clear();
}

QString TestAppInfo::internetZoneFile() const
{
    return m_env->configHome() + QStringLiteral("/Microsoft/Windows.conf");
}

void TestAppInfo::testUserAgents()
{
    QCOMPARE(appUserAgent(), QStringLiteral("Tavora/0.1.0.29 64bit"));
    // No Internet Explorer is installed here.
    QCOMPARE(networkUserAgent(), QStringLiteral("Tavora/0.1.0.29 64bit (IE/)"));
}

void TestAppInfo::testWebUiBaseUrl_data()
{
    QTest::addColumn<QVariant>("testVersion");
    QTest::addColumn<QVariant>("webUiUrl");
    QTest::addColumn<QString>("expected");

    const QString local = QStringLiteral("http://127.0.0.1:8080/ui/");
    // webUiUrl counts only when testVersion is true and the address is non-empty; every other row
    // falls back to kServiceStart.
    QTest::addRow("nothing set") << QVariant() << QVariant() << kServiceStart;
    QTest::addRow("address outside test mode") << QVariant() << QVariant(local) << kServiceStart;
    QTest::addRow("address with test mode off") << QVariant(false) << QVariant(local) << kServiceStart;
    QTest::addRow("address in test mode") << QVariant(true) << QVariant(local) << local;
    QTest::addRow("empty address in test mode") << QVariant(true) << QVariant(QString()) << kServiceStart;
    QTest::addRow("test mode alone") << QVariant(true) << QVariant() << kServiceStart;
}

void TestAppInfo::testWebUiBaseUrl()
{
    QFETCH(QVariant, testVersion);
    QFETCH(QVariant, webUiUrl);
    QFETCH(QString, expected);

    setOrRemove(QStringLiteral("testVersion"), testVersion);
    setOrRemove(QStringLiteral("webUiUrl"), webUiUrl);
    // An invalid QVariant converts to false, so the "nothing set" rows also expect isTestVersion
    // to be false.
    QCOMPARE(isTestVersion(), testVersion.toBool());
    QCOMPARE(webUiBaseUrl(), expected);
}

void TestAppInfo::testWebUiStartUrl_data()
{
    QTest::addColumn<QString>("webUiUrl");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("expected");

    const QString id = QStringLiteral("{6f1c2a3b-0000-4000-8000-00000000abcd}");
    // Only the braces are percent-encoded (%7B and %7D); hex digits and hyphens are unreserved and
    // pass through unchanged.
    const QString encodedId = QStringLiteral("%7B6f1c2a3b-0000-4000-8000-00000000abcd%7D");
    QTest::addRow("built-in address") << QString() << "CEF" << id << kServiceStart + "?uuid=" + encodedId;
    QTest::addRow("address without query") << "http://127.0.0.1:8080/ui/index.html"
                                           << "CEF" << id << "http://127.0.0.1:8080/ui/index.html?uuid=" + encodedId;
    // The existing query is kept byte for byte, including its already-encoded %20 and %26, and
    // uuid is appended after it with "&".
    QTest::addRow("address with query") << "http://127.0.0.1:8080/ui/?lang=en&q=a%20b%26c"
                                        << "CEF" << id
                                        << "http://127.0.0.1:8080/ui/?lang=en&q=a%20b%26c&uuid=" + encodedId;
    // The fragment moves to the end, after the appended uuid item: "?a=1&uuid=...#top".
    QTest::addRow("address with fragment") << "http://127.0.0.1:8080/ui/?a=1#top"
                                           << "CEF" << id << "http://127.0.0.1:8080/ui/?a=1&uuid=" + encodedId + "#top";
    // An empty installation id still adds an empty "uuid=" item.
    QTest::addRow("no installation id") << QString() << "CEF" << QString() << kServiceStart + "?uuid=";
    QTest::addRow("unusable Internet Explorer") << QString() << "IE" << id << kUnsupported + "?uuid=" + encodedId;
    // An unusable Internet Explorer overrides even a test address and always leads to the
    // unsupported page.
    QTest::addRow("unusable Internet Explorer, test address") << "http://127.0.0.1:8080/ui/"
                                                              << "IE" << id << kUnsupported + "?uuid=" + encodedId;
    // The engine check is case-sensitive, so "ie" is not treated as Internet Explorer and gets the
    // normal start address.
    QTest::addRow("engine named ie") << QString() << "ie" << id << kServiceStart + "?uuid=" + encodedId;
}

void TestAppInfo::testWebUiStartUrl()
{
    QFETCH(QString, webUiUrl);
    QFETCH(QString, engine);
    QFETCH(QString, uuid);
    QFETCH(QString, expected);

    QSettings settings;
    settings.setValue(QStringLiteral("testVersion"), true);
    settings.setValue(QStringLiteral("webUiUrl"), webUiUrl);
    settings.setValue(QStringLiteral("uuid"), uuid);
    // Flushes the values so webUiStartUrl reads this row's settings.
    settings.sync();
    WBA::EngineInfo info;
    info.shortName = engine.toStdWString();
    const QUrl url = webUiStartUrl(info);
    QVERIFY(url.isValid());
    // FullyEncoded is needed because the expected strings spell the braces as %7B and %7D.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
}

void TestAppInfo::testServerGetParameters_data()
{
    QTest::addColumn<bool>("testVersion");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QVariant>("bundleName");
    QTest::addColumn<QVariant>("bundleUuid");
    QTest::addColumn<QString>("expectedTail");

    // The bundle keys appear with empty values even when they are absent from settings;
    // testVersion=1 is added only in test mode.
    QTest::addRow("no bundle values") << false << "{1234-abcd}" << QVariant() << QVariant()
                                      << "&uuid=%7B1234-abcd%7D&locale=<locale>&bundleName=&bundleUuid=";
    QTest::addRow("test mode") << true << "{1234-abcd}" << QVariant() << QVariant()
                               << "&uuid=%7B1234-abcd%7D&locale=<locale>&bundleName=&bundleUuid=&testVersion=1";
    // Reserved characters are percent-encoded, and non-ASCII characters are encoded as UTF-8, so a
    // space becomes %20, "&" becomes %26, "/" becomes %2F and "ä" becomes %C3%A4.
    QTest::addRow("reserved characters") << false << "" << QVariant("Tavora & Co/ä é") << QVariant("{x+y=z?#}")
                                         << "&uuid=&locale=<locale>&bundleName=Tavora%20%26%20Co%2F%C3%A4%20%C3%A9"
                                            "&bundleUuid=%7Bx%2By%3Dz%3F%23%7D";
    // The unreserved characters "-", ".", "_" and "~" stay literal in both the uuid and the bundle
    // name.
    QTest::addRow("unreserved characters") << false << "a-b.c_d~e" << QVariant("N-1.2_3~") << QVariant("")
                                           << "&uuid=a-b.c_d~e&locale=<locale>&bundleName=N-1.2_3~&bundleUuid=";
}

void TestAppInfo::testServerGetParameters()
{
    QFETCH(bool, testVersion);
    QFETCH(QString, uuid);
    QFETCH(QVariant, bundleName);
    QFETCH(QVariant, bundleUuid);
    QFETCH(QString, expectedTail);

    QSettings settings;
    settings.setValue(QStringLiteral("testVersion"), testVersion);
    settings.setValue(QStringLiteral("uuid"), uuid);
    setOrRemove(QStringLiteral("bundleName"), bundleName);
    setOrRemove(QStringLiteral("bundleUuid"), bundleUuid);

    auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // The platform values come from QSysInfo and pass through the same percent-encoding, so the
    // expected string matches on any host; only the tail comes from the data row.
    const QString expected = "os=" + encoded(QSysInfo::productType()) + "&osversion="
        + encoded(QSysInfo::productVersion()) + "&osarchitecture=" + encoded(QSysInfo::currentCpuArchitecture())
        + "&architecture=" + encoded(QSysInfo::buildCpuArchitecture()) + "&version=0.1.0.29"
        + QString(expectedTail).replace(QStringLiteral("<locale>"), encoded(QLocale::system().name()));
    QCOMPARE(serverGetParameters(), expected);
}

void TestAppInfo::testInternetExplorerUsable_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QVariant>("scriptingPolicy");
    QTest::addColumn<bool>("usable");

    QTest::addRow("11, policy absent") << "11.0.9600.16428" << QVariant() << true;
    // Leading zeros do not matter: "11.00" reads as major version 11, and policy 0 counts as
    // allowed just as an absent policy does.
    QTest::addRow("11 written with leading zeros, policy 0") << "11.00.9600.16428" << QVariant(0) << true;
    // At version 11 or later, policy 1 (prompt) and policy 3 (disabled) both make the browser
    // unusable.
    QTest::addRow("11, prompt") << "11.0.9600.16428" << QVariant(1) << false;
    QTest::addRow("11, scripting disabled") << "11.0" << QVariant(3) << false;
    QTest::addRow("bare 11") << "11" << QVariant() << true;
    QTest::addRow("12") << "12.1" << QVariant() << true;
    // A major version below 11 is unusable whatever the scripting policy says.
    QTest::addRow("10") << "10.0.9200.16384" << QVariant() << false;
    QTest::addRow("10 with scripting allowed") << "10.0.9200.16384" << QVariant(0) << false;
    QTest::addRow("none installed") << "" << QVariant() << false;
}

void TestAppInfo::testInternetExplorerUsable()
{
    QFETCH(QString, version);
    QFETCH(QVariant, scriptingPolicy);
    QFETCH(bool, usable);

    // The zone key is written only for rows that give a policy; the other rows rely on init having
    // cleared the file.
    if (scriptingPolicy.isValid()) {
        QSettings zone(internetZoneFile(), QSettings::IniFormat);
        // The slashes in the key become nested INI groups, with 1400 as the value under zone 3.
        zone.setValue(QStringLiteral("CurrentVersion/Internet Settings/Zones/3/1400"), scriptingPolicy);
        zone.sync();
        QCOMPARE(zone.status(), QSettings::NoError);
    }
    QCOMPARE(isInternetExplorerUsable(version), usable);
}

void TestAppInfo::testIsIeEngine_data()
{
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<bool>("ie");

    // Only the exact, case-sensitive short name "IE" counts; prefixes, padding and other cases do
    // not.
    QTest::addRow("IE") << "IE" << true;
    QTest::addRow("lower case") << "ie" << false;
    QTest::addRow("mixed case") << "Ie" << false;
    QTest::addRow("longer, starting with IE") << "IE11" << false;
    QTest::addRow("blank before") << " IE" << false;
    QTest::addRow("CEF") << "CEF" << false;
    QTest::addRow("empty") << "" << false;
}

void TestAppInfo::testIsIeEngine()
{
    QFETCH(QString, shortName);
    QFETCH(bool, ie);
    WBA::EngineInfo info;
    info.shortName = shortName.toStdWString();
    QCOMPARE(isIeEngine(info), ie);
}

void TestAppInfo::testJsCallsLogFileNameOnlyInTestMode()
{
    const QString log = m_env->root() + QStringLiteral("/calls.log");
    QSettings().setValue(QStringLiteral("jsCallsLogFileName"), log);
    // The logging path is ignored until testVersion is set, even though the key is already stored.
    QVERIFY(jsCallsLogFileName().isEmpty());
    QSettings().setValue(QStringLiteral("testVersion"), true);
    QCOMPARE(jsCallsLogFileName(), log);
}

void TestAppInfo::testSecureSettingsFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addRow("new file") << false;
    QTest::addRow("file readable by all") << true;
}

void TestAppInfo::testSecureSettingsFile()
{
    QFETCH(bool, existing);

    const QString path = QSettings().fileName();
    // The settings path comes from the profile's config home plus the organization and application
    // names.
    QCOMPARE(path, m_env->configHome() + QStringLiteral("/Brenmark/Tavora.conf"));
    if (existing) {
        QSettings().setValue(QStringLiteral("uuid"), QStringLiteral("{kept}"));
        // The existing file is first made readable by group and others, so secureSettingsFile has
        // to narrow a mode that is too wide.
        QVERIFY(QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else {
        // The new-file row starts with no file, so secureSettingsFile has to create it with the
        // narrow mode.
        QVERIFY(!QFile::exists(path) || QFile::remove(path));
    }

    QVERIFY(secureSettingsFile());
    // The mode is already owner-only before any secret is written.
    QCOMPARE(QFile::permissions(path), kOwnerOnly);
    QSettings settings;
    settings.setValue(QStringLiteral("accountPwd"), QStringLiteral("secret"));
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
    // A later QSettings write of a secret must leave the mode owner-only as well.
    QCOMPARE(QFile::permissions(path), kOwnerOnly);
    // Securing an existing file keeps its contents: the uuid written before the call is still
    // there.
    QCOMPARE(settings.value(QStringLiteral("uuid")).toString(), existing ? QStringLiteral("{kept}") : QString());
}

QTEST_GUILESS_MAIN(TestAppInfo)
#include "TestAppInfo.moc"
