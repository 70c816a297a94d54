// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>

#include "client/rpc/RPCObjectT.h"

class SqlSettingsTable;

/** The page's "settings" object: the web UI's own values in the "Settings" table. Called on engine threads. */
class CcAppWbaRpcSettings : public RPCObjectT<CcAppWbaRpcSettings>
{
    Q_OBJECT

public:
    explicit CcAppWbaRpcSettings(const QSharedPointer<SqlSettingsTable>& table, QObject* parent = nullptr);
    ~CcAppWbaRpcSettings() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaRpcSettings)

    /** The row name under which the page's setting name is kept. */
    static QString jsSettingsKey(const QString& name);

    /** [name]: the stored text, empty when there is none. */
    Q_INVOKABLE bool value(Value arguments, Value& result);
    /** The longest name and value text a page may store, in UTF-16 units; longer ones are refused. */
    static constexpr int kMaxNameLength = 1024;
    static constexpr int kMaxValueLength = 1024 * 1024;

    /** [name, value]: stores the value as text; whether it was stored. */
    Q_INVOKABLE bool setValue(Value arguments, Value& result);

private:
    QSharedPointer<SqlSettingsTable> m_table;
};
