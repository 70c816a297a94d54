// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcess>
#include <QString>

/**
 * An X server of a test's own (Xvfb), for tests whose windows must be the only ones on their
 * display, unlike the display that the test command shares among all window tests.
 */
class TestXServer
{
public:
    /** A server with one screen of the given size and depth ("WIDTHxHEIGHTxDEPTH"). */
    explicit TestXServer(const QString& screen = QStringLiteral("1024x768x24"));
    ~TestXServer();
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    bool isValid() const;
    /** The DISPLAY value of the server, ":N". */
    QString display() const;

private:
    QProcess m_server;
    QString m_display;
};
