// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "engine/CefBrowser.h"
#include "engine/CefV8Context.h"
#include "engine/CefV8Value.h"

class EngineScriptBridge;
class QWebFrame;

/**
 * The script context of one document of a frame, over the page's synchronous script access: a
 * bridge object and a table installed into the document's window, page objects held in the
 * table by id, application functions and accessors held here by id. UI (renderer) thread.
 */
class EngineV8Context : public CefV8Context
{
public:
    EngineV8Context(CefRefPtr<CefBrowser> browser, QWebFrame* frame);
    ~EngineV8Context() override;

    /** Puts the bridge and the table into the frame's new window object; false when that failed. */
    bool install();
    /** The document has gone: the context turns invalid and lets go of the application's objects. */
    void invalidate();
    QWebFrame* frame() const;

    CefRefPtr<CefBrowser> GetBrowser() override;
    CefRefPtr<CefFrame> GetFrame() override;
    CefRefPtr<CefV8Value> GetGlobal() override;
    bool Enter() override;
    bool Exit() override;
    bool IsValid() override;
    bool IsSame(CefRefPtr<CefV8Context> that) override;
    bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception) override;

    /** The context entered last on this thread, or null. */
    static EngineV8Context* current();

    /**
     * Runs expression in the page and answers its value; null when it threw, with the exception
     * in exception when given. The expression may name the table as T.
     */
    CefRefPtr<CefV8Value> run(const QString& expression, CefRefPtr<CefV8Exception>* exception = nullptr);
    /** Script source for value in this context; empty for an object of another context. */
    QString literal(const CefRefPtr<CefV8Value>& value) const;
    /** Source of the page object with that id. */
    static QString objectSource(int objectId);
    int addHandler(CefRefPtr<CefV8Handler> handler);
    int addAccessor(CefRefPtr<CefV8Accessor> accessor);
    /** The table entry may go: no value refers to it any more. */
    void release(int objectId);

    QVariantList invoke(int handlerId, const QString& name, const QVariantList& self, const QVariantList& arguments);
    QVariantList accessorGet(int accessorId, const QString& name, const QVariantList& self);
    QVariantList accessorSet(int accessorId, const QString& name, const QVariantList& self, const QVariantList& value);

private:
    CefRefPtr<CefV8Value> fromDescriptor(const QVariantList& descriptor);
    QVariantList toDescriptor(const CefRefPtr<CefV8Value>& value) const;
    static QVariantList thrown(const CefString& message);

    CefRefPtr<CefBrowser> m_browser;
    QPointer<QWebFrame> m_frame;
    QPointer<EngineScriptBridge> m_bridge;
    bool m_valid = false;
    int m_lastId = 0;
    QHash<int, CefRefPtr<CefV8Handler>> m_handlers;
    QHash<int, QString> m_handlerNames;
    QHash<int, CefRefPtr<CefV8Accessor>> m_accessors;
    QMutex m_releasedMutex;
    QList<int> m_released;
};
