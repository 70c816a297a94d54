// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "platform/AbstractRegisteredWindowMessages.h"
#include "support/TestEnvironment.h"

namespace
{
const QString kShutdownMessage = QStringLiteral("2AEC75D0-AEBB-4E51-BAC2-9BEA60836B77");
constexpr int kWaitMs = 30000;
// The notify button is the seventh control of the shipped page, after two fields and four buttons.
constexpr int kTabsToNotifyButton = 7;

QString runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {})
{
    QProcess process;
    if (!env.isEmpty()) {
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

/** A window of the display, by the geometry xwininfo reports; empty when it is not viewable. */
QRect viewableGeometry(const QString& id)
{
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    if (!info.contains(QLatin1String("Map State: IsViewable"))) {
        return {};
    }
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
    static const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
    static const QRegularExpression width(QStringLiteral("Width:\\s+(\\d+)"));
    static const QRegularExpression height(QStringLiteral("Height:\\s+(\\d+)"));
    return QRect(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt(),
        width.match(info).captured(1).toInt(), height.match(info).captured(1).toInt());
}

/** The first viewable window of a class; empty when there is none. */
QRect viewableWindowOfClass(const QString& windowClass)
{
    const QStringList ids
        = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), windowClass})
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QRect geometry = viewableGeometry(id);
        if (!geometry.isEmpty()) {
            return geometry;
        }
    }
    return {};
}

QString readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString eventPush(int event)
{
    return QStringLiteral("JSON message from the program to the page:\n"
                          "{\n    \"event\": %1,\n    \"id\": \"notifications.onNotificationEvent\"\n}\n")
        .arg(event);
}
} // namespace

/**
 * The real tavdesk with its toast back-end and a real notification server (dunst) on an X server
 * and a session bus of the test's own: the shipped page asks for notifications, the user clicks
 * one, the server closes another, and the page hears of each.
 */
class TestTavdeskNotifications : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testToastsReachPageThroughServer();

private:
    void startServer();
    void startTavdesk();
    /** Presses the page's notify button from the keyboard. */
    void pressNotify(bool fromStart);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_tavdesk;
    QString m_log;
};

void TestTavdeskNotifications::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/libuwpbridge.so")));
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "runs on a session bus of its own");
    m_log = m_env->root() + QStringLiteral("/js-calls.log");
    QSettings settings(m_env->configHome() + QStringLiteral("/Brenmark/Tavora.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("testVersion"), true);
    settings.setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    settings.setValue(QStringLiteral("jsCallsLogFileName"), m_log);
}

void TestTavdeskNotifications::cleanup()
{
    for (QProcess* process : {m_tavdesk.get(), m_server.get()}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
        if (process && QTest::currentTestFailed()) {
            qWarning("%s", process->readAllStandardError().constData());
        }
    }
    m_tavdesk.reset();
    m_server.reset();
    m_env.reset();
}

void TestTavdeskNotifications::startServer()
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(m_env->processEnvironment());
    m_server->start(QStringLiteral("dunst"), {QStringLiteral("-config"), QStringLiteral(TAV_TEST_DATA_DIR "/dunstrc")});
    QVERIFY(m_server->waitForStarted());
    const QStringList hasOwner = {QStringLiteral("--session"), QStringLiteral("--print-reply"),
        QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.Notifications")};
    QTRY_VERIFY_WITH_TIMEOUT(
        runTool(QStringLiteral("dbus-send"), hasOwner).contains(QLatin1String("boolean true")), kWaitMs);
}

void TestTavdeskNotifications::startTavdesk()
{
    m_tavdesk = std::make_unique<QProcess>();
    QProcessEnvironment env = m_env->processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"), QStringLiteral("1"));
    m_tavdesk->setProcessEnvironment(env);
    m_tavdesk->start(QStringLiteral(TAV_BIN_DIR "/tavdesk"), {});
    QVERIFY(m_tavdesk->waitForStarted());
    // The page has loaded once it stored its visit.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(m_log).contains(QLatin1String("https://api/settings/setValue")), kWaitMs);
}

void TestTavdeskNotifications::pressNotify(bool fromStart)
{
    QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")};
    for (int i = 0; fromStart && i < kTabsToNotifyButton; ++i) {
        keys << QStringLiteral("Tab");
    }
    keys << QStringLiteral("space");
    runTool(QStringLiteral("xdotool"), keys);
}

void TestTavdeskNotifications::testToastsReachPageThroughServer()
{
    startServer();
    startTavdesk();
    const QString showCall = QStringLiteral("https://api/notifications/show\n     POST data: "
                                            "[\"Tavora\",\"A table for two is waiting for you.\"]\n<== [RESPONSE]");

    // The main window has the keyboard once the page is in it.
    const QRect window = viewableWindowOfClass(QStringLiteral("tavdesk|Tavora"));
    QVERIFY(!window.isEmpty());
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(window.x() + 400), QString::number(window.y() + 30),
            QStringLiteral("click"), QStringLiteral("1")});
    pressNotify(true);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_log).count(showCall), 1, kWaitMs);

    // The server shows it on screen; the picture is kept with the test results.
    QRect toast;
    QTRY_VERIFY_WITH_TIMEOUT(!(toast = viewableWindowOfClass(QStringLiteral("Dunst"))).isEmpty(), kWaitMs);
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACTS_DIR));
    const QString shot = QStringLiteral(TAV_TEST_ARTIFACTS_DIR "/tavdesk-notification.png");
    QFile::remove(shot);
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    const QImage screen(shot);
    QVERIFY(!screen.isNull());
    // The server's frame colour around the toast.
    QCOMPARE(screen.pixelColor(toast.topLeft() + QPoint(toast.width() / 2, 0)), QColor(0x22, 0x77, 0x55));

    // A click on the toast reaches the page as "clicked".
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(toast.center().x()), QString::number(toast.center().y()),
            QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(readFile(m_log).contains(eventPush(0)), kWaitMs);

    // A second toast that the server closes reaches it as "closed".
    QTRY_VERIFY_WITH_TIMEOUT(viewableWindowOfClass(QStringLiteral("Dunst")).isEmpty(), kWaitMs);
    pressNotify(false);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(m_log).count(showCall), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!viewableWindowOfClass(QStringLiteral("Dunst")).isEmpty(), kWaitMs);
    runTool(QStringLiteral("dunstctl"), {QStringLiteral("close")}, m_env->processEnvironment());
    QTRY_VERIFY_WITH_TIMEOUT(readFile(m_log).contains(eventPush(1)), kWaitMs);

    // One event for each toast, nothing more.
    QTest::qWait(300);
    QCOMPARE(readFile(m_log).count(eventPush(0)), 1);
    QCOMPARE(readFile(m_log).count(eventPush(1)), 1);

    const std::unique_ptr<AbstractRegisteredWindowMessages> messages = AbstractRegisteredWindowMessages::create();
    QVERIFY(messages && messages->broadcast(kShutdownMessage));
    QVERIFY(m_tavdesk->waitForFinished(kWaitMs));
    QCOMPARE(m_tavdesk->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestTavdeskNotifications)
#include "TestTavdeskNotifications.moc"
