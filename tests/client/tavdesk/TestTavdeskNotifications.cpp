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

#include "support/TavdeskProcessFixture.h"
#include "support/TestWait.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;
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

/** Whether the window is an ordinary one, as a main window is and a splash screen is not. */
bool isNormalWindow(const QString& id)
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")})
        .contains(QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL"));
}

/** The first viewable window of a class, of the ordinary kind when normalOnly; empty when there is none. */
QRect viewableWindowOfClass(const QString& windowClass, bool normalOnly = false)
{
    const QStringList ids
        = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), windowClass})
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QRect geometry = viewableGeometry(id);
        if (!geometry.isEmpty() && (!normalOnly || isNormalWindow(id))) {
            return geometry;
        }
    }
    return {};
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

    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<QProcess> m_server;
};

void TestTavdeskNotifications::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/libuwpbridge.so")));
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "runs on a session bus of its own");
    m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    m_tavdesk->logPageCalls();
}

void TestTavdeskNotifications::cleanup()
{
    if (m_tavdesk) {
        m_tavdesk->kill();
    }
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->kill();
        m_server->waitForFinished();
    }
    if (m_server && QTest::currentTestFailed()) {
        qWarning("%s", m_server->readAllStandardError().constData());
    }
    m_server.reset();
    m_tavdesk.reset();
}

void TestTavdeskNotifications::startServer()
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessEnvironment(m_tavdesk->profile().processEnvironment());
    m_server->start(QStringLiteral("dunst"), {QStringLiteral("-config"), QStringLiteral(TAV_TEST_DATA_DIR "/dunstrc")});
    QVERIFY(m_server->waitForStarted());
    const QStringList hasOwner = {QStringLiteral("--session"), QStringLiteral("--print-reply"),
        QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.Notifications")};
    TAV_TRY_VERIFY_WITH_TIMEOUT(
        runTool(QStringLiteral("dbus-send"), hasOwner).contains(QLatin1String("boolean true")), kWaitMs);
}

void TestTavdeskNotifications::startTavdesk()
{
    QVERIFY(m_tavdesk->start());
    // The page has loaded once it stored its visit.
    QVERIFY(m_tavdesk->waitForCall(QStringLiteral("https://api/settings/setValue")));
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

    // The main window has the keyboard once the page is in it. On a busy machine the page may
    // call before the splash screen has gone and the main window is on the screen.
    const auto shownMain
        = TestWait::forSnapshot([]() { return viewableWindowOfClass(QStringLiteral("tavdesk|Tavora"), true); },
            [](const QRect& window) { return !window.isEmpty(); }, kWaitMs);
    QVERIFY(shownMain.satisfied);
    const QRect window = shownMain.value;
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(window.x() + 400), QString::number(window.y() + 30),
            QStringLiteral("click"), QStringLiteral("1")});
    pressNotify(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_tavdesk->callLog().count(showCall), 1, kWaitMs);

    // The server shows it on screen; the picture is kept with the test results.
    const auto shown = TestWait::forSnapshot([]() { return viewableWindowOfClass(QStringLiteral("Dunst")); },
        [](const QRect& toast) { return !toast.isEmpty(); }, kWaitMs);
    QVERIFY(shown.satisfied);
    const QRect toast = shown.value;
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
    QTRY_VERIFY_WITH_TIMEOUT(m_tavdesk->callLog().contains(eventPush(0)), kWaitMs);

    // A second toast that the server closes reaches it as "closed".
    TAV_TRY_VERIFY_WITH_TIMEOUT(viewableWindowOfClass(QStringLiteral("Dunst")).isEmpty(), kWaitMs);
    pressNotify(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_tavdesk->callLog().count(showCall), 2, kWaitMs);
    TAV_TRY_VERIFY_WITH_TIMEOUT(!viewableWindowOfClass(QStringLiteral("Dunst")).isEmpty(), kWaitMs);
    runTool(QStringLiteral("dunstctl"), {QStringLiteral("close")}, m_tavdesk->profile().processEnvironment());
    QTRY_VERIFY_WITH_TIMEOUT(m_tavdesk->callLog().contains(eventPush(1)), kWaitMs);

    // One event for each toast, nothing more.
    QTest::qWait(300);
    QCOMPARE(m_tavdesk->callLog().count(eventPush(0)), 1);
    QCOMPARE(m_tavdesk->callLog().count(eventPush(1)), 1);

    QVERIFY(m_tavdesk->shutDown());
}

QTEST_GUILESS_MAIN(TestTavdeskNotifications)
#include "TestTavdeskNotifications.moc"
