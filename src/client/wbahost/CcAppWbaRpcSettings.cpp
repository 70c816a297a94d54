// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaRpcSettings.h"

#include "kescl/sql/SqlSettingsTable.h"

CcAppWbaRpcSettings::CcAppWbaRpcSettings(const QSharedPointer<SqlSettingsTable>& table, QObject* parent)
    : RPCObjectT<CcAppWbaRpcSettings>(parent)
    , m_table(table)
{
}

CcAppWbaRpcSettings::~CcAppWbaRpcSettings() = default;

QString CcAppWbaRpcSettings::jsSettingsKey(const QString& name)
{
    return QStringLiteral("js_") + name;
}

bool CcAppWbaRpcSettings::value(Value arguments, Value& result)
{
    const QVariantList list = argumentList(arguments);
    if (list.size() != 1 || !m_table) {
        return false;
    }
    const QString name = list.at(0).toString();
    if (name.isEmpty()) {
        return false;
    }
    result = m_table->value(jsSettingsKey(name));
    setResult(result);
    return true;
}

bool CcAppWbaRpcSettings::setValue(Value arguments, Value& result)
{
    const QVariantList list = argumentList(arguments);
    if (list.size() != 2 || !m_table) {
        return false;
    }
    const QString name = list.at(0).toString();
    // Lists, maps and null have no text form and are kept as the empty text.
    const QString text = list.at(1).toString();
    // Every value is read back whole into memory and through the page: settings stay small.
    if (name.isEmpty() || name.size() > kMaxNameLength || text.size() > kMaxValueLength) {
        return false;
    }
    result = m_table->setValue(jsSettingsKey(name), text);
    setResult(result);
    return true;
}
