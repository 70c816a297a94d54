// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

class QJsonObject;
class RPCMessageSender;

namespace WBA
{
struct JsValue;
}

/** Arguments and results of methods the page calls: lists, maps and plain values from JSON. */
using Value = QVariant;

/**
 * Base of every object the web UI calls through the "api" host. Methods are found by name and
 * have the form bool name(Value arguments, Value& result); child objects are reached through
 * properties of type RPCObject*. Calls come on engine threads; the tree is built on the main thread.
 */
class RPCObject : public QObject
{
    Q_OBJECT

public:
    explicit RPCObject(QObject* parent = nullptr);
    ~RPCObject() override;
    Q_DISABLE_COPY_MOVE(RPCObject)

    /** Runs the method at path ("object/method"); false when there is none or it failed. */
    virtual bool call(const QString& path, const Value& arguments, Value& result) = 0;
    /** With property empty: runs method on this object; otherwise passes method on to that child. */
    bool invokeByName(const QString& property, const QString& method, const Value& arguments, Value& result);
    /** Makes result a list that holds the old result as its one element. */
    static void setResult(Value& result);
    /** The list form of arguments; empty when they are not a list. */
    static QVariantList argumentList(const Value& arguments);

    /** Gives this object and every object below it the sender of page messages. */
    void setMessageSender(const std::weak_ptr<RPCMessageSender>& sender);
    /** Sends arguments to the page; false when there is no sender or no page. */
    bool sendMessage(const std::vector<WBA::JsValue>& arguments);
    /** Sends object to the page as indented JSON text. */
    bool pushMessage(const QJsonObject& object);

protected:
    /** Splits path at its first "/" and dispatches it. */
    bool callPath(const QString& path, const Value& arguments, Value& result);

private:
    bool invokeMethod(const QString& method, const Value& arguments, Value& result);
    RPCObject* childObject(const QString& property) const;

    QMutex m_senderMutex;
    std::weak_ptr<RPCMessageSender> m_messageSender;
};
