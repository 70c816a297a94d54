// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QThread>

/**
 * A server object of type T made and run on a thread of its own, for tests whose own thread
 * blocks while the code under test talks to it. call() runs a function with the server on that
 * thread and waits for it.
 */
template <typename T>
class TestServerThread
{
public:
    TestServerThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        call([this](T*) { m_server = std::make_unique<T>(); });
    }

    ~TestServerThread()
    {
        call([this](T*) { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    TestServerThread(const TestServerThread&) = delete;
    TestServerThread& operator=(const TestServerThread&) = delete;

    /** function(T*) on the server's thread; its result, if any. */
    template <typename Function>
    auto call(Function function) -> decltype(function(std::declval<T*>()))
    {
        using Result = decltype(function(std::declval<T*>()));
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(
                &m_context, [this, &function]() { function(m_server.get()); }, Qt::BlockingQueuedConnection);
        } else {
            Result result {};
            QMetaObject::invokeMethod(
                &m_context, [this, &function, &result]() { result = function(m_server.get()); },
                Qt::BlockingQueuedConnection);
            return result;
        }
    }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<T> m_server;
};
