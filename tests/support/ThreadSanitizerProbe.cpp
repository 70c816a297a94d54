// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
//
// Hands functors from the main thread to a receiver on a thread of its own through
// QMetaObject::invokeMethod, as the product's threads do, and races where it is told to: shows
// what the ThreadSanitizer suppressions hide and what they leave to be reported. Built only with
// the sanitizer. "handover" only hands functors over; "captured-copy" makes a functor whose
// captured copy, made inside the hand-over, reads what another thread writes; "body" runs a
// functor whose body writes what the main thread writes too.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

namespace
{
/** Written by two threads without any order between them, where a mode races on purpose. */
int g_shared = 0;

/** A value that, when copied or moved, reads the shared value: the copy made inside the hand-over. */
struct Snapshot
{
    int seen = 0;

    Snapshot() = default;
    Snapshot(const Snapshot& other)
        : seen(other.seen + g_shared)
    {
    }
    Snapshot(Snapshot&& other) noexcept
        : seen(other.seen + g_shared)
    {
    }
    Snapshot& operator=(const Snapshot&) = delete;
    Snapshot& operator=(Snapshot&&) = delete;
    ~Snapshot() = default;
};

/** What a queued functor captures to be given back on the other thread, as the product's do. */
struct Payload
{
    int number = 0;
    const void* owner = nullptr;
    double share = 0;
};

/** A thread with an event loop and an object on it that queued functors run on. */
class ReceivingThread
{
public:
    ReceivingThread()
    {
        m_thread = std::thread([this]() {
            QEventLoop loop;
            QObject receiver;
            m_loop = &loop;
            m_receiver.store(&receiver);
            loop.exec();
            m_receiver.store(nullptr);
        });
        while (!m_receiver.load()) {
            std::this_thread::yield();
        }
    }

    ~ReceivingThread()
    {
        QEventLoop* loop = m_loop;
        QMetaObject::invokeMethod(
            m_receiver.load(), [loop]() { loop->quit(); }, Qt::QueuedConnection);
        m_thread.join();
    }

    ReceivingThread(const ReceivingThread&) = delete;
    ReceivingThread& operator=(const ReceivingThread&) = delete;

    QObject* receiver() const
    {
        return m_receiver.load();
    }

private:
    std::thread m_thread;
    QEventLoop* m_loop = nullptr;
    std::atomic<QObject*> m_receiver {nullptr};
};

void handOver(QObject* receiver)
{
    // The receiver is kept busy until every functor is queued, so it takes them without waiting
    // for a wake-up: the hand-over is then all inside Qt, where the sanitizer sees no lock.
    static std::atomic<bool> queued {false};
    QMetaObject::invokeMethod(
        receiver,
        []() {
            while (!queued.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        },
        Qt::QueuedConnection);
    for (int i = 0; i < 100; ++i) {
        const Payload payload {i, receiver, i / 2.0};
        QMetaObject::invokeMethod(
            receiver, [payload]() { static_cast<void>(payload.number + payload.share + (payload.owner ? 1 : 0)); },
            Qt::QueuedConnection);
    }
    queued.store(true, std::memory_order_relaxed);
}

void raceInCapturedCopy(QObject* receiver)
{
    std::thread writer([]() { ++g_shared; });
    QMetaObject::invokeMethod(
        receiver, [snapshot = Snapshot()]() { static_cast<void>(snapshot.seen); }, Qt::QueuedConnection);
    writer.join();
}

void raceInBody(QObject* receiver)
{
    QMetaObject::invokeMethod(
        receiver, []() { ++g_shared; }, Qt::QueuedConnection);
    for (int i = 0; i < 1000; ++i) {
        ++g_shared;
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Qt's own dispatcher wakes threads where the sanitizer cannot see it either, on every run.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    {
        ReceivingThread receiving;
        if (std::strcmp(mode, "handover") == 0) {
            handOver(receiving.receiver());
        } else if (std::strcmp(mode, "captured-copy") == 0) {
            raceInCapturedCopy(receiving.receiver());
        } else if (std::strcmp(mode, "body") == 0) {
            raceInBody(receiving.receiver());
        } else {
            std::fprintf(stderr, "usage: %s handover|captured-copy|body\n", argv[0]);
            return 2;
        }
    }
    return 0;
}
