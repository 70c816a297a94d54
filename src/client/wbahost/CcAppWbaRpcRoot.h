// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>

#include "client/rpc/RPCObjectT.h"

class AbstractCcAppJsNotifications;
class SqlSettingsTable;

/**
 * The root of the objects the web UI calls: app, utils, notifications and settings. Built on the
 * main thread by the browser core before the engine starts; its tree is called on engine threads.
 */
class CcAppWbaRpcRoot : public RPCObjectT<CcAppWbaRpcRoot>
{
    Q_OBJECT
    Q_PROPERTY(RPCObject* app READ app WRITE setApp)
    Q_PROPERTY(RPCObject* utils READ utils WRITE setUtils)
    Q_PROPERTY(RPCObject* notifications READ notifications WRITE setNotifications)
    Q_PROPERTY(RPCObject* settings READ settings WRITE setSettings)

public:
    /** The page's notifications and pushes go through notifications; its settings live in table. */
    CcAppWbaRpcRoot(const QSharedPointer<AbstractCcAppJsNotifications>& notifications,
        const QSharedPointer<SqlSettingsTable>& table, QObject* parent = nullptr);
    ~CcAppWbaRpcRoot() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaRpcRoot)

    RPCObject* app() const;
    void setApp(RPCObject* object);
    RPCObject* utils() const;
    void setUtils(RPCObject* object);
    RPCObject* notifications() const;
    void setNotifications(RPCObject* object);
    RPCObject* settings() const;
    void setSettings(RPCObject* object);

private:
    RPCObject* m_app = nullptr;
    RPCObject* m_utils = nullptr;
    RPCObject* m_notifications = nullptr;
    RPCObject* m_settings = nullptr;
};
