// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/WindowInfoImpl.h"
#include "cefview/WindowRectImpl.h"
#include "wba/WindowHandleImpl.h"

/** Window placement as the engine's window info. */
class TestWindowInfoImpl : public QObject
{
    Q_OBJECT

private slots:
    void testNewInfoIsAllZero();
    void testSetAsChild();
};

void TestWindowInfoImpl::testNewInfoIsAllZero()
{
    WBA::WindowInfoImpl info;
    // A fresh info is valid while its style and parent window are zero; a fresh rect and a fresh
    // handle are zero too.
    QVERIFY(info.IsValid());
    QCOMPARE(info.info().style, 0u);
    QCOMPARE(info.info().parent_window, CefWindowHandle(0));
    QCOMPARE(WBA::WindowRectImpl().GetWidth(), 0);
    QCOMPARE(WBA::WindowHandleImpl().GetHandle(), WBA::NativeWindow(0));
}

void TestWindowInfoImpl::testSetAsChild()
{
    auto parent = std::make_shared<WBA::WindowHandleImpl>();
    parent->SetHandle(0x3a00007);
    auto rect = std::make_shared<WBA::WindowRectImpl>();
    rect->Set(5, 6, 640, 480);
    WBA::WindowInfoImpl info;
    // SetAsChild copies the rect's position and size and the parent's handle into the engine's
    // window info, and sets the style the next line checks.
    info.SetAsChild(parent, rect);
    QCOMPARE(info.info().style, 0x56010000u);
    QCOMPARE(info.info().x, 5);
    QCOMPARE(info.info().y, 6);
    QCOMPARE(info.info().width, 640);
    QCOMPARE(info.info().height, 480);
    QCOMPARE(info.info().parent_window, CefWindowHandle(0x3a00007));
}

QTEST_APPLESS_MAIN(TestWindowInfoImpl)
#include "TestWindowInfoImpl.moc"
