// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QPointer>
#include <QSharedPointer>
#include <QWeakPointer>

#include "client/wbahost/AbstractCcAppWbaCore.h"

class AbstractCcAppCore;
class AbstractCcAppNotificationsModule;
class CcAppWbaApp;
class RPCObject;
class SqlSettingsTable;
class WbaQcjModule;
class QAbstractEventDispatcher;
class QFile;
class QtWbaNativeEventsFilter;
class RunInfo;
class WbaEntryLibrary;

namespace WBA
{
class Entry;
struct EngineInfo;
} // namespace WBA

/**
 * The running browser engine on the host side: sets up the web UI's local part, starts the engine,
 * routes native messages to the adapter, writes the JavaScript call log in test mode and stops the
 * engine at teardown. Made by the application object after the engine check; main thread.
 */
class CcAppWbaCore : public AbstractCcAppWbaCore
{
    Q_OBJECT

public:
    CcAppWbaCore(const QSharedPointer<AbstractCcAppCore>& core, const QSharedPointer<RunInfo>& runInfo,
        const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppNotificationsModule>& notifications, QObject* parent = nullptr);
    ~CcAppWbaCore() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaCore)

    bool init(int argc, char** argv) override;
    bool isEngineSubProcess() const override;
    void shutdownEngine() override;
    QString engineShortName() const override;
    QString engineVersion() const override;

    /** The bound adapter's entry; null when none was bound. */
    WBA::Entry* wbaEntry() const;
    /** What the engine says about itself; empty without an entry. */
    WBA::EngineInfo engineInfo() const;
    bool isJsCallLogEnabled() const;
    /** The web UI's URL scheme, known after init. */
    QString webUiScheme() const;
    /** The root of the objects the page calls, made by init; the web view gives it the page's message sender. */
    QSharedPointer<RPCObject> rpcRoot() const;
    /** The web UI's own settings, from the core services; set before init. */
    void setWebUiSettingsTable(const QSharedPointer<SqlSettingsTable>& table);

public slots:
    /** Appends text to the JavaScript call log as it is. */
    void onDebugLog(const QString& text);

private:
    bool setUpLocalUi();
    bool startBrowserEngine();

    std::shared_ptr<WbaEntryLibrary> m_entryLibrary;
    bool m_isSubProcess = false;
    bool m_engineStarted = false;
    QSharedPointer<AbstractCcAppCore> m_core;
    QSharedPointer<RunInfo> m_runInfo;
    WBA::Entry* m_entry = nullptr;
    std::shared_ptr<CcAppWbaApp> m_app;
    QWeakPointer<AbstractCcAppNotificationsModule> m_notifications;
    QString m_webUiScheme;
    QSharedPointer<SqlSettingsTable> m_settingsTable;
    QSharedPointer<RPCObject> m_rpcRoot;
    std::shared_ptr<WbaQcjModule> m_qcjModule;
    QFile* m_jsCallLog = nullptr;
    std::unique_ptr<QtWbaNativeEventsFilter> m_nativeEventsFilter;
    QPointer<QAbstractEventDispatcher> m_eventDispatcher;
};
