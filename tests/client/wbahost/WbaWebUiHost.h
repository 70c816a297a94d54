// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QImage>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class CcAppWbaCore;
class CcAppWbaWebView;
class SqlSettingsTable;
class WbaEntryLibrary;

/**
 * tavdesk's web UI host over any browser adapter: binds the adapter library as the program binds
 * cefview, starts tavdesk's own browser core with its scheme factories and shows the web UI in
 * tavdesk's web view inside a window of its own. Main thread; one per process.
 */
class WbaWebUiHost
{
public:
    /** A host of the adapter library at the absolute path adapterFileName. */
    explicit WbaWebUiHost(const QString& adapterFileName);
    ~WbaWebUiHost();
    WbaWebUiHost(const WbaWebUiHost&) = delete;
    WbaWebUiHost& operator=(const WbaWebUiHost&) = delete;

    /** Binds the adapter; false when the library, its export or its entry is missing. */
    bool bind();
    /** Starts the browser core: local UI, scheme factories, engine. */
    bool startEngine();
    /** Shows the window and asks for the page browser with the web UI; false when the engine refused. */
    bool createBrowser();
    /** Waits until the web view reports the first finished page load. */
    bool waitForReady(int timeoutMs);
    /** Pushes one message to the page's DesktopAPI.onMessage as the program's objects do. */
    bool push(const QJsonObject& message);
    /** The value of a script expression in the page, read through the adapter's script bridge. */
    QString evaluate(const QString& expression, int timeoutMs);
    /** What the window shows, the browser's window inside it included. */
    QImage screenshot();
    /** Closes the page browser and stops the engine; false when the browsers did not report closing in time. */
    bool close(int timeoutMs);

private:
    std::shared_ptr<WbaEntryLibrary> m_library;
    QSharedPointer<SqlSettingsTable> m_settingsTable;
    QSharedPointer<CcAppWbaCore> m_core;
    QWidget m_window;
    CcAppWbaWebView* m_webView = nullptr;
    bool m_ready = false;
};
