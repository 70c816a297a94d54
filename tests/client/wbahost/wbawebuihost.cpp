// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Test host: shows the shipped web UI through the browser adapter library named by its first
// argument, bound and driven as tavdesk does, in test mode with the JavaScript call log written to
// its second argument and the installation id of its fourth. It reports each step by line on its standard output,
// pushes one message to the page, saves a screenshot to its third argument and ends with 0 once the engine has stopped;
// a step that fails ends it with that step's number.
#include "client/wbahost/WbaWebUiHost.h"

#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QPair>
#include <QSettings>
#include <QTest>
#include <QVector>

#include "client/settings/AppInfo.h"

namespace
{
constexpr int kStepMs = 30000;
const QString kWebUiUrl = QStringLiteral("https://local_ui/index.html");
// What the page calls while it loads: the installation's four facts, the previous visit and the new one.
constexpr int kLoadCalls = 6;

void report(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

int answeredCalls(const QString& logFileName)
{
    QFile log(logFileName);
    return log.open(QIODevice::ReadOnly) ? log.readAll().count("<== [RESPONSE] ") : 0;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmark"));
    QCoreApplication::setApplicationName(productName());
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: wbawebuihost ADAPTER CALL-LOG SCREENSHOT INSTALLATION-ID\n");
        return 1;
    }
    const QString logFileName = arguments.at(2);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("testVersion"), true);
        settings.setValue(QStringLiteral("webUiUrl"), kWebUiUrl);
        settings.setValue(QStringLiteral("jsCallsLogFileName"), logFileName);
        settings.setValue(QStringLiteral("uuid"), arguments.at(4));
    }

    WbaWebUiHost host(arguments.at(1));
    if (!host.bind()) {
        return 2;
    }
    report(QStringLiteral("bound"));
    if (!host.startEngine()) {
        return 3;
    }
    report(QStringLiteral("engine"));
    if (!host.createBrowser()) {
        return 4;
    }
    report(QStringLiteral("browser"));
    if (!host.waitForReady(kStepMs)) {
        return 5;
    }
    report(QStringLiteral("ready"));
    if (!QTest::qWaitFor([&logFileName]() { return answeredCalls(logFileName) >= kLoadCalls; }, kStepMs)) {
        return 6;
    }
    report(QStringLiteral("calls %1").arg(answeredCalls(logFileName)));
    report(QStringLiteral("title %1").arg(host.evaluate(QStringLiteral("document.title"), kStepMs)));
    for (const QString& id : {QStringLiteral("uuid"), QStringLiteral("version"), QStringLiteral("lastVisit")}) {
        report(
            QStringLiteral("shows %1 %2")
                .arg(id, host.evaluate(QStringLiteral("document.getElementById('%1').textContent").arg(id), kStepMs)));
    }
    // The readiness message the notifications module sends when the user can be shown one, then
    // a notification's end with a text beyond the basic plane, which must cross both ways unchanged.
    const QVector<QPair<QJsonObject, QPair<QString, QString>>> pushes = {
        {{{QStringLiteral("id"), QStringLiteral("notifications.onReadyToShow")}, {QStringLiteral("ready"), true}},
            {QStringLiteral("ready"), QStringLiteral("yes")}},
        {{{QStringLiteral("id"), QStringLiteral("notifications.onNotificationEvent")}, {QStringLiteral("event"), 1},
             {QStringLiteral("text"), QStringLiteral("Caf\u00e9 \u00abZ\u00fcrich\u00bb \U0001F35D")}},
            {QStringLiteral("notifyResult"), QStringLiteral("closed")}},
    };
    for (const auto& push : pushes) {
        if (!host.push(push.first)) {
            return 7;
        }
        const QString expression = QStringLiteral("document.getElementById('%1').textContent").arg(push.second.first);
        const QString expected = push.second.second;
        const bool shown = QTest::qWaitFor(
            [&host, &expression, &expected]() { return host.evaluate(expression, kStepMs) == expected; }, kStepMs);
        report(QStringLiteral("received %1 %2")
                   .arg(push.second.first, shown ? expected : host.evaluate(expression, kStepMs)));
    }
    report(QStringLiteral("last push %1")
               .arg(host.evaluate(QStringLiteral("document.getElementById('pushes').lastChild.textContent"), kStepMs)));
    // The user asks to write to support; the page shows what the desktop made of the address.
    host.evaluate(QStringLiteral("document.getElementById('openMail').click(); 'clicked'"), kStepMs);
    const QString linkResult = QStringLiteral("document.getElementById('linkResult').textContent");
    const bool linkAnswered
        = QTest::qWaitFor([&host, &linkResult]() { return !host.evaluate(linkResult, kStepMs).isEmpty(); }, kStepMs);
    report(QStringLiteral("link %1").arg(linkAnswered ? host.evaluate(linkResult, kStepMs) : QStringLiteral("-")));
    // A page that waits in its call for the desktop's answer hears it too.
    report(
        QStringLiteral("waited for link %1")
            .arg(host.evaluate(QStringLiteral("(function () { var call = new XMLHttpRequest();"
                                              " call.open('POST', window.location.protocol"
                                              " + '//api/utils/openUrlInBrowser', false);"
                                              " try { call.send(JSON.stringify(['mailto:support@tavora.example'])); }"
                                              " catch (e) { return 'failed ' + call.status; }"
                                              " return call.status + ' ' + call.responseText.replace(/\\s/g, '');"
                                              " })()"),
                kStepMs)));
    if (!host.screenshot().save(arguments.at(3))) {
        return 8;
    }
    report(QStringLiteral("screenshot"));
    if (!host.close(kStepMs)) {
        return 9;
    }
    report(QStringLiteral("closed"));
    return 0;
}
