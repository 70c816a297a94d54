// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QVariantList>

class EngineV8Context;

/**
 * The object through which a document's scripts call the application: page functions and
 * accessor properties made by the application end up here, with their values described as
 * plain lists. Lives on the UI thread with its frame; inert once its context has gone.
 */
class EngineScriptBridge : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineScriptBridge)

public:
    EngineScriptBridge(EngineV8Context* context, QObject* parent);

    /** The context has gone: calls answer undefined from now on. */
    void detach();

    Q_INVOKABLE QVariantList invoke(
        int handlerId, const QString& name, const QVariantList& self, const QVariantList& arguments);
    Q_INVOKABLE QVariantList get(int accessorId, const QString& name, const QVariantList& self);
    Q_INVOKABLE QVariantList set(
        int accessorId, const QString& name, const QVariantList& self, const QVariantList& value);

private:
    EngineV8Context* m_context;
};
