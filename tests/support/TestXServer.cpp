// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestXServer.h"

TestXServer::TestXServer(const QString& screen)
{
    // Nobody reads what the server logs: a full pipe would stop it.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // The server picks a free display itself and names it on the descriptor given. By default an
    // X server starts itself over whenever its last client leaves, and a program that connects
    // while it does so is turned away: a test's programs come and go one after the other, so the
    // server stays as it is for the whole test.
    m_server.start(QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"), screen,
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted()) {
        return;
    }
    while (!m_server.canReadLine() && m_server.waitForReadyRead(30000)) {
    }
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (!number.isEmpty()) {
        m_display = QLatin1Char(':') + number;
    }
}

TestXServer::~TestXServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

bool TestXServer::isValid() const
{
    return !m_display.isEmpty();
}

QString TestXServer::display() const
{
    return m_display;
}
