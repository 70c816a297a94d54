// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineV8Context.h"

#include <vector>

#include <QMutexLocker>
#include <QWebFrame>

#include "engine/EngineBrowser.h"
#include "engine/EngineScriptBridge.h"
#include "engine/EngineScriptText.h"

namespace
{

// Must equal the window property the table script reads and then deletes; after install the bridge
// is reachable only through the table's closures.
constexpr char kBridgeName[] = "__tavEngineBridge";

// The document's side of the engine: a table of the page objects the engine refers to by id
// (0 is the window), the description of values as plain lists, and the page functions and
// accessor properties that call the application through the bridge. The table is a fixed,
// hidden property of the window; the bridge is reachable only through it.
const char kTableScript[] = R"((function (bridge) {
    if (!bridge || window.__tavEngineTable) { return false; }
    var objects = { 0: window };
    var next = 1;
    function keep(v) { var id = next++; objects[id] = v; return id; }
    function out(v) {
        if (v === undefined) { return ['u']; }
        if (v === null) { return ['n']; }
        var t = typeof v;
        if (t === 'boolean') { return ['b', v]; }
        if (t === 'number') { return ['d', v]; }
        if (t === 'string') { return ['s', v]; }
        if (v instanceof Date) { return ['D', v.getTime(), keep(v)]; }
        return ['o', keep(v), Array.isArray(v), t === 'function'];
    }
    function outAll(list) {
        var d = [];
        for (var i = 0; i < list.length; ++i) { d.push(out(list[i])); }
        return d;
    }
    function value(r) {
        switch (r && r[0]) {
        case 'n': return null;
        case 'b': case 'd': case 's': return r[1];
        case 'D': return new Date(r[1]);
        case 'o': return objects[r[1]];
        case 'x': throw new Error(r[1]);
        default: return undefined;
        }
    }
    var table = {
        o: objects,
        run: function (f) {
            try { return out(f()); } catch (e) {
                return ['x', String(e && e.message !== undefined ? e.message : e), (e && e.line) | 0,
                    (e && e.column) | 0, String((e && e.sourceURL) || '')];
            }
        },
        free: function (ids) { for (var i = 0; i < ids.length; ++i) { delete objects[ids[i]]; } },
        fn: function (id, name) {
            return function () { return value(bridge.invoke(id, name, out(this), outAll(arguments))); };
        },
        object: function (accessorId) {
            var o = {};
            if (accessorId) { Object.defineProperty(o, '__tavAccessor', { value: accessorId }); }
            return o;
        },
        accessor: function (o, key) {
            var id = o.__tavAccessor;
            if (!id) { return false; }
            Object.defineProperty(o, key, {
                get: function () { return value(bridge.get(id, key, out(this))); },
                set: function (v) { value(bridge.set(id, key, out(this), out(v))); },
                enumerable: true, configurable: true });
            return true;
        },
        define: function (o, key, v, readOnly, hidden, fixed) {
            Object.defineProperty(o, key, { value: v, writable: !readOnly, enumerable: !hidden, configurable: !fixed });
            return true;
        },
        call: function (f, self, args) { return f.apply(self, args); }
    };
    Object.defineProperty(window, '__tavEngineTable', { value: table });
    try { delete window.__tavEngineBridge; } catch (e) { }
    return true;
})(window.__tavEngineBridge))";

// Stack of contexts entered on this thread, innermost last; the reference it holds keeps an
// entered context alive until its Exit.
thread_local std::vector<CefRefPtr<EngineV8Context>> s_entered;

} // namespace

// Current and entered context are the same here: the top of this thread's entered stack.
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext()
{
    return EngineV8Context::current();
}

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext()
{
    return EngineV8Context::current();
}

bool CefV8Context::InContext()
{
    return EngineV8Context::current() != nullptr;
}

// The context starts invalid; it needs install before Eval, GetGlobal or run do anything.
EngineV8Context::EngineV8Context(CefRefPtr<CefBrowser> browser, QWebFrame* frame)
    : m_browser(std::move(browser))
    , m_frame(frame)
{
}

// deleteLater leaves the bridge's deletion to the event loop instead of deleting it inside the
// current call.
EngineV8Context::~EngineV8Context()
{
    if (m_bridge) {
        m_bridge->detach();
        m_bridge->deleteLater();
    }
}

bool EngineV8Context::install()
{
    if (!m_frame) {
        return false;
    }
    m_bridge = new EngineScriptBridge(this, m_frame);
    // Exposes the bridge under kBridgeName so the table script below can take it as its argument.
    m_frame->addToJavaScriptWindowObject(QString::fromLatin1(kBridgeName), m_bridge);
    // False when the bridge is missing or the window already has a table, as on a second install
    // into the same window.
    m_valid = m_frame->evaluateJavaScript(QString::fromUtf8(kTableScript)).toBool();
    return m_valid;
}

void EngineV8Context::invalidate()
{
    // Turned off first so run, Enter and the handler calls refuse from here on.
    m_valid = false;
    if (m_bridge) {
        m_bridge->detach();
        m_bridge->deleteLater();
        m_bridge = nullptr;
    }
    // The application's functions and accessors may hold this context; they go now.
    const auto handlers = std::move(m_handlers);
    const auto accessors = std::move(m_accessors);
    m_handlers.clear();
    m_accessors.clear();
    m_browser = nullptr;
}

QWebFrame* EngineV8Context::frame() const
{
    return m_frame;
}

CefRefPtr<CefBrowser> EngineV8Context::GetBrowser()
{
    return m_browser;
}

CefRefPtr<CefFrame> EngineV8Context::GetFrame()
{
    // Only an EngineBrowser can map the page frame to a CefFrame; another browser type or a
    // destroyed frame gives null.
    auto* browser = dynamic_cast<EngineBrowser*>(m_browser.get());
    return browser && m_frame ? browser->frame(m_frame) : nullptr;
}

CefRefPtr<CefV8Value> EngineV8Context::GetGlobal()
{
    // The window is table entry 0; each call goes through out, which keeps the window again under
    // a new id.
    return IsValid() ? run(objectSource(0)) : nullptr;
}

bool EngineV8Context::Enter()
{
    if (!IsValid()) {
        return false;
    }
    // Entering again pushes another entry, so nested Enter calls need the same number of Exit
    // calls.
    s_entered.push_back(this);
    return true;
}

bool EngineV8Context::Exit()
{
    // Exit succeeds only for the innermost entered context, so contexts must be exited in the
    // reverse order of entering.
    if (s_entered.empty() || s_entered.back().get() != this) {
        return false;
    }
    s_entered.pop_back();
    return true;
}

bool EngineV8Context::IsValid()
{
    // m_frame is a QPointer and turns null when the frame is destroyed, which makes the context
    // invalid without an invalidate call.
    return m_valid && m_frame;
}

bool EngineV8Context::IsSame(CefRefPtr<CefV8Context> that)
{
    return that.get() == this;
}

bool EngineV8Context::Eval(const CefString& code, CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception)
{
    exception = nullptr;
    // Passed as a string literal to indirect eval, the code runs in global scope: run's wrapper
    // and its T are out of its sight, and its var declarations become globals.
    retval = run(QStringLiteral("(0, eval)(%1)").arg(EngineScriptText::stringLiteral(QString::fromStdWString(code))),
        &exception);
    // run gives null both on a thrown exception, which fills exception, and when the page answered
    // no list.
    return retval != nullptr;
}

EngineV8Context* EngineV8Context::current()
{
    return s_entered.empty() ? nullptr : s_entered.back().get();
}

CefRefPtr<CefV8Value> EngineV8Context::run(const QString& expression, CefRefPtr<CefV8Exception>* exception)
{
    if (!IsValid()) {
        return nullptr;
    }
    QString script;
    {
        // The mutex guards the ids that release collects between runs.
        QMutexLocker lock(&m_releasedMutex);
        if (!m_released.isEmpty()) {
            QStringList ids;
            for (const int id : qAsConst(m_released)) {
                ids << QString::number(id);
            }
            m_released.clear();
            // Pending frees ride in the same evaluation ahead of the run; e.g. released ids 3 and
            // 7 give __tavEngineTable.free([3,7]);.
            script = QStringLiteral("__tavEngineTable.free([%1]);").arg(ids.join(QLatin1Char(',')));
        }
    }
    // The script's value is that of its last statement, the descriptor from run; the wrapper
    // function gives the expression the name T for the table.
    script += QStringLiteral("__tavEngineTable.run(function () { var T = __tavEngineTable; return (%1); })")
                  .arg(expression);
    const QVariantList descriptor = m_frame->evaluateJavaScript(script).toList();
    // An expression that does not parse makes the whole script fail before run can catch anything,
    // so the answer is an empty list and null comes back without an exception.
    if (descriptor.isEmpty()) {
        return nullptr;
    }
    // A thrown error arrives as ['x', message, line, column, source URL].
    if (descriptor.value(0).toString() == QLatin1String("x")) {
        if (exception) {
            *exception = new CefV8Exception(descriptor.value(1).toString().toStdWString(), descriptor.value(2).toInt(),
                descriptor.value(3).toInt(), descriptor.value(4).toString().toStdWString());
        }
        return nullptr;
    }
    return fromDescriptor(descriptor);
}

QString EngineV8Context::literal(const CefRefPtr<CefV8Value>& value) const
{
    if (!value) {
        return QStringLiteral("undefined");
    }
    switch (value->m_kind) {
    case CefV8Value::Kind::Undefined:
        return QStringLiteral("undefined");
    case CefV8Value::Kind::Null:
        return QStringLiteral("null");
    case CefV8Value::Kind::Bool:
        return value->m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case CefV8Value::Kind::Number:
        return EngineScriptText::numberLiteral(value->m_number);
    case CefV8Value::Kind::String:
        return EngineScriptText::stringLiteral(QString::fromStdWString(value->m_string));
    case CefV8Value::Kind::Date:
        // A Date of this context that has a table entry refers to that same object; any other Date
        // is rebuilt from its time value.
        if (value->m_context.get() == this && value->m_objectId > 0) {
            return objectSource(value->m_objectId);
        }
        return QStringLiteral("new Date(%1)").arg(EngineScriptText::numberLiteral(value->m_number));
    case CefV8Value::Kind::Object:
        // An object of another context has no entry in this table, so callers must check for the
        // empty answer.
        return value->m_context.get() == this ? objectSource(value->m_objectId) : QString();
    }
    return QString();
}

QString EngineV8Context::objectSource(int objectId)
{
    // Valid only inside a run expression, where T is bound; e.g. id 5 gives T.o[5].
    return QStringLiteral("T.o[%1]").arg(objectId);
}

int EngineV8Context::addHandler(CefRefPtr<CefV8Handler> handler)
{
    // Handlers and accessors share one counter starting at 1; the page treats accessor id 0 as
    // none.
    const int id = ++m_lastId;
    m_handlers.insert(id, std::move(handler));
    return id;
}

int EngineV8Context::addAccessor(CefRefPtr<CefV8Accessor> accessor)
{
    const int id = ++m_lastId;
    m_accessors.insert(id, std::move(accessor));
    return id;
}

void EngineV8Context::release(int objectId)
{
    // Id 0 is the window, which stays in the table; the page never hands out ids below 1.
    if (objectId <= 0) {
        return;
    }
    QMutexLocker lock(&m_releasedMutex);
    // The id is freed by the next run, in the page, rather than here.
    m_released.append(objectId);
}

QVariantList EngineV8Context::invoke(
    int handlerId, const QString& name, const QVariantList& self, const QVariantList& arguments)
{
    // Calls from the page through the bridge land here; an unknown id or an invalid context
    // answers undefined.
    const CefRefPtr<CefV8Handler> handler = m_handlers.value(handlerId);
    if (!handler || !Enter()) {
        return {QStringLiteral("u")};
    }
    CefV8Value::CefV8ValueList values;
    for (const QVariant& argument : arguments) {
        // Object arguments arrive as table ids that out kept in the page, so they become values
        // referring back to this context.
        values.push_back(fromDescriptor(argument.toList()));
    }
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    const bool handled = handler->Execute(name.toStdWString(), fromDescriptor(self), values, retval, exception);
    // The context is left right after the handler returns, so converting the result runs outside
    // it.
    Exit();
    // An exception counts only when the handler said it handled the call; the page throws it as an
    // Error with that message.
    if (handled && !exception.empty()) {
        return thrown(exception);
    }
    // An unhandled call, or a null retval, answers undefined.
    return handled ? toDescriptor(retval) : QVariantList {QStringLiteral("u")};
}

QVariantList EngineV8Context::accessorGet(int accessorId, const QString& name, const QVariantList& self)
{
    const CefRefPtr<CefV8Accessor> accessor = m_accessors.value(accessorId);
    if (!accessor || !Enter()) {
        return {QStringLiteral("u")};
    }
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    // Same rules as invoke: an unknown accessor or invalid context gives undefined, and only a
    // handled call's exception is thrown in the page.
    const bool handled = accessor->Get(name.toStdWString(), fromDescriptor(self), retval, exception);
    Exit();
    if (handled && !exception.empty()) {
        return thrown(exception);
    }
    return handled ? toDescriptor(retval) : QVariantList {QStringLiteral("u")};
}

QVariantList EngineV8Context::accessorSet(
    int accessorId, const QString& name, const QVariantList& self, const QVariantList& value)
{
    const CefRefPtr<CefV8Accessor> accessor = m_accessors.value(accessorId);
    if (!accessor || !Enter()) {
        return {QStringLiteral("u")};
    }
    CefString exception;
    const bool handled = accessor->Set(name.toStdWString(), fromDescriptor(self), fromDescriptor(value), exception);
    Exit();
    if (handled && !exception.empty()) {
        return thrown(exception);
    }
    // The setter's answer carries nothing but a possible exception; the page discards it.
    return {QStringLiteral("u")};
}

CefRefPtr<CefV8Value> EngineV8Context::fromDescriptor(const QVariantList& descriptor)
{
    // A missing or unknown kind, 'u' included, becomes undefined at the end.
    const QString kind = descriptor.value(0).toString();
    if (kind == QLatin1String("n")) {
        return CefV8Value::CreateNull();
    }
    if (kind == QLatin1String("b")) {
        return CefV8Value::CreateBool(descriptor.value(1).toBool());
    }
    if (kind == QLatin1String("d")) {
        return CefV8Value::CreateDouble(descriptor.value(1).toDouble());
    }
    if (kind == QLatin1String("s")) {
        return CefV8Value::CreateString(descriptor.value(1).toString().toStdWString());
    }
    if (kind == QLatin1String("D") || kind == QLatin1String("o")) {
        CefRefPtr<CefV8Value> value
            = new CefV8Value(kind == QLatin1String("D") ? CefV8Value::Kind::Date : CefV8Value::Kind::Object);
        // Dates and objects keep this context and their table id, which literal and toDescriptor
        // use to refer back to the same page object.
        value->m_context = this;
        if (kind == QLatin1String("D")) {
            value->m_number = descriptor.value(1).toDouble();
            // A Date descriptor is ['D', time, id]; an object is ['o', id, isArray, isFunction].
            value->m_objectId = descriptor.value(2).toInt();
        } else {
            value->m_objectId = descriptor.value(1).toInt();
            value->m_array = descriptor.value(2).toBool();
            value->m_function = descriptor.value(3).toBool();
        }
        return value;
    }
    return CefV8Value::CreateUndefined();
}

QVariantList EngineV8Context::toDescriptor(const CefRefPtr<CefV8Value>& value) const
{
    if (!value) {
        return {QStringLiteral("u")};
    }
    switch (value->m_kind) {
    case CefV8Value::Kind::Undefined:
        break;
    case CefV8Value::Kind::Null:
        return {QStringLiteral("n")};
    case CefV8Value::Kind::Bool:
        return {QStringLiteral("b"), value->m_bool};
    case CefV8Value::Kind::Number:
        return {QStringLiteral("d"), value->m_number};
    case CefV8Value::Kind::String:
        return {QStringLiteral("s"), QString::fromStdWString(value->m_string)};
    case CefV8Value::Kind::Date:
        // A Date goes back by time alone, so the page builds a new Date rather than reusing its
        // entry.
        return {QStringLiteral("D"), value->m_number};
    case CefV8Value::Kind::Object:
        // Only objects of this context can name an entry in this page's table; others become
        // undefined.
        if (value->m_context.get() == this) {
            return {QStringLiteral("o"), value->m_objectId};
        }
        break;
    }
    return {QStringLiteral("u")};
}

QVariantList EngineV8Context::thrown(const CefString& message)
{
    return {QStringLiteral("x"), QString::fromStdWString(message)};
}
