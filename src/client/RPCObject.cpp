// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "RPCObject.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMetaType>
#include <QMutexLocker>
#include <QRegularExpression>

#include "client/RPCMessageSender.h"
#include "wba/JsValue.h"

namespace
{
// Turns text paths into calls of Qt meta-methods declared as name(Value, Value&) and returning
// bool, on this object or on a child RPCObject. callPath splits the path, invokeByName picks the
// target, and invokeMethod builds the signature, looks it up and invokes it directly. A weak
// message sender, guarded by a mutex, is handed down to child RPCObjects; sendMessage and
// pushMessage send through it while holding the lock.
void registerValueType()
{
    // Checked first so that building many objects registers the name once; invokeMethod passes its
    // arguments under the type name "Value".
    if (QMetaType::type("Value") == QMetaType::UnknownType) {
        qRegisterMetaType<Value>("Value");
    }
}

// "get_status" passes, while "a.b" or "x(y" fails, so the text cannot add its own parameter list
// to the signature built in invokeMethod.
bool isMethodName(const QString& name)
{
    // Only plain identifiers become part of a method signature; anything else names no method.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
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
    // Only the first slash splits: "tray/show/now" gives property "tray" and method "show/now" for
    // the child, while a path without a slash names a method of this object.
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return invokeByName(QString(), path, arguments, result);
    }
    return invokeByName(path.left(slash), path.mid(slash + 1), arguments, result);
}

bool RPCObject::invokeByName(const QString& property, const QString& method, const Value& arguments, Value& result)
{
    if (property.isEmpty()) {
        // Hyphens become underscores only for this object's own methods, so "open-window" reaches
        // open_window; the method text for a child is passed on unchanged.
        QString name = method;
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        return invokeMethod(name, arguments, result);
    }
    // A property that is missing, or that holds no RPCObject, makes the call fail.
    RPCObject* child = childObject(property);
    return child && child->call(method, arguments, result);
}

bool RPCObject::invokeMethod(const QString& method, const Value& arguments, Value& result)
{
    if (!isMethodName(method)) {
        return false;
    }
    // "refresh" becomes "refresh(Value,Value&)"; a method with other parameter types is not found.
    const QByteArray signature
        = QMetaObject::normalizedSignature(qPrintable(method + QStringLiteral("(Value,Value&)")));
    const int index = metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        return false;
    }
    const QMetaMethod callable = metaObject()->method(index);
    // The bool return is required because it carries the method's own success.
    if (callable.methodType() == QMetaMethod::Signal || callable.returnType() != QMetaType::Bool) {
        return false;
    }
    bool ok = false;
    Value argumentsCopy = arguments;
    const bool invoked = callable.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
        QGenericArgument("Value", &argumentsCopy), QGenericArgument("Value&", &result));
    // False both when the invoke fails and when the method itself returns false.
    return invoked && ok;
}

RPCObject* RPCObject::childObject(const QString& property) const
{
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty candidate = meta->property(i);
        // Only the first property with the name counts; a QObject that is not an RPCObject still
        // gives null through qobject_cast.
        if (QString::fromLatin1(candidate.name()) != property) {
            continue;
        }
        const QVariant value = candidate.read(this);
        if (!(QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject)) {
            return nullptr;
        }
        return qobject_cast<RPCObject*>(value.value<QObject*>());
    }
    return nullptr;
}

void RPCObject::setResult(Value& result)
{
    // Wraps the current value in a one-element list: a result of 5 becomes [5].
    result = QVariantList {result};
}

QVariantList RPCObject::argumentList(const Value& arguments)
{
    // Any value but a list, even a single argument, gives an empty list.
    return arguments.userType() == QMetaType::QVariantList ? arguments.toList() : QVariantList();
}

void RPCObject::setMessageSender(const std::weak_ptr<RPCMessageSender>& sender)
{
    {
        // Released before the descent, so each child takes only its own mutex.
        QMutexLocker lock(&m_senderMutex);
        m_messageSender = sender;
    }
    // Only QObject children that are RPCObjects are visited; one that is not stops the descent
    // below it.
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
    // Null once the sender is gone, which makes the send return false.
    const std::shared_ptr<RPCMessageSender> sender = m_messageSender.lock();
    return sender && sender->send(arguments);
}

bool RPCObject::pushMessage(const QJsonObject& object)
{
    // The whole object goes out as one indented JSON string argument.
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    std::vector<WBA::JsValue> arguments(1);
    arguments[0].SetString(text.toStdWString());
    return sendMessage(arguments);
}
