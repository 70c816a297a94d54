// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QThread>

/**
 * Runs work on the thread this object lives in and waits for it. The work is handed over through
 * a standard mutex, which ThreadSanitizer sees, as it does not see the waits inside Qt.
 */
class TestThreadRunner : public QObject
{
    Q_OBJECT

public:
    void run(std::function<void()> work);

private slots:
    void runQueued();

private:
    std::mutex m_mutex;
    std::condition_variable m_ran;
    std::deque<std::function<void()>> m_queue;
    quint64 m_queued = 0;
    quint64 m_finished = 0;
};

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
        m_runner.moveToThread(&m_thread);
        m_runner.run([this]() { m_server = std::make_unique<T>(); });
    }

    ~TestServerThread()
    {
        m_runner.run([this]() { m_server.reset(); });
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
            m_runner.run([this, &function]() { function(m_server.get()); });
        } else {
            Result result {};
            m_runner.run([this, &function, &result]() { result = function(m_server.get()); });
            return result;
        }
    }

private:
    QThread m_thread;
    TestThreadRunner m_runner;
    std::unique_ptr<T> m_server;
};
