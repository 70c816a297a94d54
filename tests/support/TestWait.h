// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

#include <QDeadlineTimer>
#include <QTest>

/**
 * Waits for a condition on state that other processes or threads change while a test looks at it
 * (windows on the X server, files, /proc). Each try takes one snapshot and judges that snapshot
 * alone, so the verdict and the value the test goes on with come from the same look. QTRY_* instead
 * evaluates its expression anew for its verdict, which a change between two looks turns into a
 * false failure ("the requested timeout was too short").
 */
class TestWait
{
public:
    /** One wait's outcome. */
    template <typename T>
    struct Snapshot
    {
        /** Whether a snapshot satisfied the condition before the time was up. */
        bool satisfied = false;
        /** The snapshot that satisfied it, or else the last one taken. */
        T value {};
    };

    /**
     * Time between two tries, as QTRY_* waits. Longer than QTest::qWaitFor's, as a snapshot often
     * runs a program (xdotool, xprop, import) that a busy machine should not be flooded with.
     */
    static constexpr int kStepMs = 50;

    /** Takes a snapshot with take() once per try until holds(snapshot) is true or timeoutMs ends. */
    template <typename Take, typename Condition>
    static auto forSnapshot(Take take, Condition holds, int timeoutMs)
        -> Snapshot<std::decay_t<std::invoke_result_t<Take&>>>
    {
        const QDeadlineTimer deadline(timeoutMs);
        Snapshot<std::decay_t<std::invoke_result_t<Take&>>> result;
        for (;;) {
            result.value = take();
            result.satisfied = holds(std::as_const(result.value));
            if (result.satisfied || deadline.hasExpired()) {
                return result;
            }
            QTest::qWait(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, kStepMs)));
        }
    }

    /** Evaluates condition() once per try until it is true or timeoutMs ends; true when it was. */
    template <typename Condition>
    static bool until(Condition condition, int timeoutMs)
    {
        return forSnapshot(
            std::move(condition), [](bool holds) { return holds; }, timeoutMs)
            .satisfied;
    }
};

/**
 * QTRY_VERIFY_WITH_TIMEOUT for a condition that reads changing state: the expression is evaluated
 * once per try and never again for the verdict.
 */
#define TAV_TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                     \
    QVERIFY2(TestWait::until([&]() -> bool { return (expr); }, (timeout)), #expr)
