// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/RPCObject.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMetaType>
#include <QMutexLocker>
#include <QRegularExpression>

#include "client/rpc/RPCMessageSender.h"
#include "wba/JsValue.h"

namespace
{
// Registers the Value alias under that name, once, so the "Value" type names in method signatures
// and in invokeMethod's arguments are known to the meta-type system.
void registerValueType()
{
    if (QMetaType::type("Value") == QMetaType::UnknownType) {
        qRegisterMetaType<Value>("Value");
    }
}

bool isMethodName(const QString& name)
{
    // Only plain identifiers become part of a method signature; anything else names no method.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Example: "get_status" matches; "a.b", "x(" and an empty name do not.
    return identifier.match(name).hasMatch();
}

/**
 * The index of the callable method named name in meta; -1 when there is none. Turning the name
 * into a signature and looking it up costs more than the call itself, so found methods are kept:
 * only names of real methods, so that a page's made-up names do not grow the table.
 */
int methodIndex(const QMetaObject* meta, const QString& name)
{
    // One table for all RPCObject classes and threads; the key pairs the meta-object with the name
    // because one name can sit at different indices in different classes.
    static QMutex mutex;
    static QHash<QPair<const QMetaObject*, QString>, int> found;
    const QPair<const QMetaObject*, QString> key(meta, name);
    {
        QMutexLocker lock(&mutex);
        const auto known = found.constFind(key);
        if (known != found.constEnd()) {
            return known.value();
        }
    }
    // Invalid names and names with no method are never stored, so each repeat of them does the
    // full lookup again.
    if (!isMethodName(name)) {
        return -1;
    }
    // Example: "getInfo" becomes "getInfo(Value,Value&)" before the lookup.
    const QByteArray signature = QMetaObject::normalizedSignature(qPrintable(name + QStringLiteral("(Value,Value&)")));
    const int index = meta->indexOfMethod(signature.constData());
    if (index < 0) {
        return -1;
    }
    // The lock is not held during the lookup, so two threads may both find the method and both
    // insert the same index.
    QMutexLocker lock(&mutex);
    found.insert(key, index);
    return index;
}
} // namespace

RPCObject::RPCObject(QObject* parent)
    : QObject(parent)
{
    registerValueType();
}

RPCObject::~RPCObject() = default;

bool RPCObject::callPath(const QString& path, const Value& arguments, Value& result)
{
    // Only the first slash splits: "settings/a/b" goes to child "settings" with "a/b", which that
    // child's call splits again.
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return invokeByName(QString(), path, arguments, result);
    }
    return invokeByName(path.left(slash), path.mid(slash + 1), arguments, result);
}

bool RPCObject::invokeByName(const QString& property, const QString& method, const Value& arguments, Value& result)
{
    if (property.isEmpty()) {
        QString name = method;
        // Example: "get-info" calls get_info; a child does the same when the rest of the path
        // reaches it.
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        return invokeMethod(name, arguments, result);
    }
    RPCObject* child = childObject(property);
    // An unknown property, or one not holding an RPCObject, makes the call fail.
    return child && child->call(method, arguments, result);
}

bool RPCObject::invokeMethod(const QString& method, const Value& arguments, Value& result)
{
    const int index = methodIndex(metaObject(), method);
    if (index < 0) {
        return false;
    }
    const QMetaMethod callable = metaObject()->method(index);
    // Signals and methods not returning bool are refused, so only methods of the form bool
    // name(Value, Value&) run.
    if (callable.methodType() == QMetaMethod::Signal || callable.returnType() != QMetaType::Bool) {
        return false;
    }
    bool ok = false;
    // QGenericArgument takes a non-const pointer, so the const arguments are copied first.
    Value argumentsCopy = arguments;
    const bool invoked = callable.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
        QGenericArgument("Value", &argumentsCopy), QGenericArgument("Value&", &result));
    // True only when the call was made and the method itself returned true.
    return invoked && ok;
}

RPCObject* RPCObject::childObject(const QString& property) const
{
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty candidate = meta->property(i);
        if (QString::fromLatin1(candidate.name()) != property) {
            continue;
        }
        const QVariant value = candidate.read(this);
        // The first property with a matching name decides; if it does not hold a QObject pointer,
        // no child is found.
        if (!(QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject)) {
            return nullptr;
        }
        return qobject_cast<RPCObject*>(value.value<QObject*>());
    }
    return nullptr;
}

void RPCObject::setResult(Value& result)
{
    // Example: a result of 5 becomes [5].
    result = QVariantList {result};
}

QVariantList RPCObject::argumentList(const Value& arguments)
{
    // Example: a map or a single number gives an empty list.
    return arguments.userType() == QMetaType::QVariantList ? arguments.toList() : QVariantList();
}

void RPCObject::setMessageSender(const std::weak_ptr<RPCMessageSender>& sender)
{
    {
        QMutexLocker lock(&m_senderMutex);
        m_messageSender = sender;
    }
    // Only RPCObject children are reached; any other child, and everything below it, is skipped.
    for (QObject* child : children()) {
        if (auto* object = qobject_cast<RPCObject*>(child)) {
            object->setMessageSender(sender);
        }
    }
}

bool RPCObject::sendMessage(const std::vector<WBA::JsValue>& arguments)
{
    // Held while the sender runs, so a sender being replaced is never used half-way.
    QMutexLocker lock(&m_senderMutex);
    // An expired sender or a failed send both give false.
    const std::shared_ptr<RPCMessageSender> sender = m_messageSender.lock();
    return sender && sender->send(arguments);
}

bool RPCObject::pushMessage(const QJsonObject& object)
{
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // The page receives a single argument, the JSON text.
    std::vector<WBA::JsValue> arguments(1);
    arguments[0].SetString(text.toStdWString());
    return sendMessage(arguments);
}
