// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

/**
 * Lets toast events through to their manager while it lives. The manager closes it when it goes;
 * handlers of toasts still on screen hold it and deliver nothing after that. Any thread.
 */
class ToastEventsToken
{
public:
    /** One delivery of an event; it may go on only while the token was open when it began. */
    class Delivery
    {
    public:
        explicit Delivery(ToastEventsToken& token);
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

        explicit operator bool() const;

    private:
        ToastEventsToken& m_token;
        bool m_entered = false;
    };

    ToastEventsToken() = default;
    ToastEventsToken(const ToastEventsToken&) = delete;
    ToastEventsToken& operator=(const ToastEventsToken&) = delete;

    /**
     * Lets no further delivery begin and waits for those running on other threads; one running on
     * the calling thread (a consumer that drops the manager while it is told) is not waited for.
     */
    void close();
    bool isOpen() const;

private:
    bool enter();
    void leave();

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_open = true;
    std::vector<std::thread::id> m_running;
};
