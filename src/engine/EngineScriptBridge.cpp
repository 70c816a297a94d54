// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineScriptBridge.h"

#include "engine/EngineV8Context.h"

EngineScriptBridge::EngineScriptBridge(EngineV8Context* context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
}

// Calls after this no longer reach the context; since the bridge holds only a raw pointer, it has
// to be detached before its context is gone.
void EngineScriptBridge::detach()
{
    m_context = nullptr;
}

QVariantList EngineScriptBridge::invoke(
    int handlerId, const QString& name, const QVariantList& self, const QVariantList& arguments)
{
    if (!m_context) {
        // The fixed answer of a detached bridge, returned alike by get and set.
        return {QStringLiteral("u")};
    }
    // The context may be released by what the application does; it stays whole for this call.
    const CefRefPtr<EngineV8Context> context = m_context;
    return context->invoke(handlerId, name, self, arguments);
}

QVariantList EngineScriptBridge::get(int accessorId, const QString& name, const QVariantList& self)
{
    if (!m_context) {
        return {QStringLiteral("u")};
    }
    // As in invoke, the reference held for the call keeps the context alive while the application
    // runs.
    const CefRefPtr<EngineV8Context> context = m_context;
    return context->accessorGet(accessorId, name, self);
}

QVariantList EngineScriptBridge::set(
    int accessorId, const QString& name, const QVariantList& self, const QVariantList& value)
{
    if (!m_context) {
        return {QStringLiteral("u")};
    }
    const CefRefPtr<EngineV8Context> context = m_context;
    return context->accessorSet(accessorId, name, self, value);
}
