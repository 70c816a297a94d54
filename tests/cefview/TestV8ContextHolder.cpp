// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>
#include <QThread>

#include "cefview/JsContextImpl.h"
#include "cefview/V8ContextHolder.h"
#include "engine/CefBrowser.h"
#include "engine/CefFrame.h"
#include "engine/CefV8Value.h"

namespace
{

/** A page context that counts how often it was entered and left. */
class CountingContext : public CefV8Context
{
public:
    // Browser, frame and global are null; the holder tests reach only Enter, Exit and IsSame.
    CefRefPtr<CefBrowser> GetBrowser() override
    {
        return nullptr;
    }
    CefRefPtr<CefFrame> GetFrame() override
    {
        return nullptr;
    }
    CefRefPtr<CefV8Value> GetGlobal() override
    {
        return nullptr;
    }
    // Counts each call that reaches the engine and always succeeds, so a refused Enter or Exit
    // shows as an unchanged count.
    bool Enter() override
    {
        ++entered;
        return true;
    }
    bool Exit() override
    {
        ++left;
        return true;
    }
    bool IsValid() override
    {
        return true;
    }
    // Same only for the very same object, which lets releaseIfSame tell context and other apart.
    bool IsSame(CefRefPtr<CefV8Context> that) override
    {
        return that.get() == this;
    }
    bool Eval(const CefString&, CefRefPtr<CefV8Value>&, CefRefPtr<CefV8Exception>&) override
    {
        return false;
    }

    int entered = 0;
    int left = 0;
};

} // namespace

/** The lock of a page context: entering, leaving, release, and the thread that holds it. */
class TestV8ContextHolder : public QObject
{
    Q_OBJECT

private slots:
    void testEnterAndExitPairWithEngine();
    void testReleasedContextRefusesEnter();
    void testReleaseOfOtherContextLeavesHolder();
    void testReleaseByHoldingThreadDoesNotHang();
    void testSecondEnterByHoldingThreadIsRefused();
    void testReleaseFromAnotherThreadWaitsForExit();
    void testExitByAnotherThreadChangesNothing();
};

void TestV8ContextHolder::testEnterAndExitPairWithEngine()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    WBA::JsContextImpl jsContext(std::make_shared<WBA::V8ContextHolder>(context));
    // Exit before any Enter is refused.
    QVERIFY(!jsContext.Exit());
    QVERIFY(jsContext.Enter());
    QVERIFY(jsContext.Exit());
    QVERIFY(jsContext.Enter());
    QVERIFY(jsContext.Exit());
    // Each Enter and each Exit of the two pairs reached the engine once.
    QCOMPARE(context->entered, 2);
    QCOMPARE(context->left, 2);
}

void TestV8ContextHolder::testReleasedContextRefusesEnter()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    auto holder = std::make_shared<WBA::V8ContextHolder>(context);
    WBA::JsContextImpl jsContext(holder);
    // Returns true on release; afterwards the holder has no context, and Enter fails without
    // reaching the engine.
    QVERIFY(holder->releaseIfSame(context));
    QVERIFY(!holder->context());
    QVERIFY(!jsContext.Enter());
    QCOMPARE(context->entered, 0);
    // Not locked any more: a later release check does not wait.
    QVERIFY(!holder->releaseIfSame(context));
}

void TestV8ContextHolder::testReleaseOfOtherContextLeavesHolder()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    CefRefPtr<CountingContext> other = new CountingContext();
    WBA::V8ContextHolder holder(context);
    // releaseIfSame with a different context returns false and keeps the one it holds.
    QVERIFY(!holder.releaseIfSame(other));
    QCOMPARE(holder.context(), CefRefPtr<CefV8Context>(context));
}

void TestV8ContextHolder::testReleaseByHoldingThreadDoesNotHang()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    auto holder = std::make_shared<WBA::V8ContextHolder>(context);
    WBA::JsContextImpl jsContext(holder);
    QVERIFY(jsContext.Enter());
    // Releasing while this thread holds the lock logs this critical message and returns at once
    // instead of waiting for the thread's own Exit.
    QTest::ignoreMessage(QtCriticalMsg, "cefview: a page context is released while this thread holds it");
    QVERIFY(holder->releaseIfSame(context));
    // The thread still leaves what it entered, and the lock is free again.
    QVERIFY(jsContext.Exit());
    QCOMPARE(context->left, 1);
    // The context is released, so Enter is now refused.
    QVERIFY(!jsContext.Enter());
}

void TestV8ContextHolder::testSecondEnterByHoldingThreadIsRefused()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    auto holder = std::make_shared<WBA::V8ContextHolder>(context);
    WBA::JsContextImpl first(holder);
    WBA::JsContextImpl second(holder);
    QVERIFY(first.Enter());
    QTest::ignoreMessage(
        QtCriticalMsg, "cefview: a page context was entered again by the thread that holds it; refused");
    // Two JsContextImpl over one holder share its lock. The same thread's second Enter is refused
    // with a logged message, and it succeeds once the first has left.
    QVERIFY(!second.Enter());
    QVERIFY(first.Exit());
    QVERIFY(second.Enter());
    QVERIFY(second.Exit());
}

void TestV8ContextHolder::testReleaseFromAnotherThreadWaitsForExit()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    auto holder = std::make_shared<WBA::V8ContextHolder>(context);
    WBA::JsContextImpl jsContext(holder);
    QVERIFY(jsContext.Enter());
    std::atomic<bool> released {false};
    QThread* releaser = QThread::create([&]() { released = holder->releaseIfSame(context); });
    releaser->start();
    // The releasing thread is still running after 200 ms, because releaseIfSame waits while
    // another thread holds the context.
    QVERIFY(!releaser->wait(200));
    QVERIFY(!released);
    QVERIFY(jsContext.Exit());
    // Exit frees the lock, and the waiting release then finishes and returns true.
    QVERIFY(releaser->wait(10000));
    QVERIFY(released);
    delete releaser;
}

void TestV8ContextHolder::testExitByAnotherThreadChangesNothing()
{
    CefRefPtr<CountingContext> context = new CountingContext();
    auto holder = std::make_shared<WBA::V8ContextHolder>(context);
    WBA::JsContextImpl jsContext(holder);
    QVERIFY(jsContext.Enter());
    bool strayLeft = true;
    // Exit from a thread that did not Enter returns false and does not reach the engine.
    QThread* stray = QThread::create([&]() { strayLeft = jsContext.Exit(); });
    stray->start();
    QVERIFY(stray->wait(10000));
    delete stray;
    QVERIFY(!strayLeft);
    QCOMPARE(context->left, 0);
    // The thread that entered still leaves and unlocks, so the page context can be released.
    QVERIFY(jsContext.Exit());
    QCOMPARE(context->left, 1);
    // Once the entering thread has left, release succeeds without waiting.
    QVERIFY(holder->releaseIfSame(context));
}

QTEST_GUILESS_MAIN(TestV8ContextHolder)
#include "TestV8ContextHolder.moc"
