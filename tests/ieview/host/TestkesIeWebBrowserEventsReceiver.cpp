// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/RecordingPageObject.h"
#include "ieview/host/kesIeWebBrowserEventsReceiver.h"

namespace
{
/** Answers every new window with a reference to the same object, as a host that made one does. */
class NewWindowReceiver : public kesIeWebBrowserEventsReceiver
{
public:
    explicit NewWindowReceiver(IDispatch* window)
        : m_window(window)
    {
    }

    HRESULT NewWindow3(IDispatch** dispatch, VARIANT_BOOL* cancel, DWORD, BSTR, BSTR) override
    {
        m_window->AddRef();
        *dispatch = m_window;
        *cancel = VARIANT_FALSE;
        return S_OK;
    }

private:
    IDispatch* m_window;
};
} // namespace

/** The events sink: what it hands to its handlers and what it gives back afterwards. */
class TestkesIeWebBrowserEventsReceiver : public QObject
{
    Q_OBJECT

private slots:
    void testNewWindowReferenceNotLost_data();
    void testNewWindowReferenceNotLost();
};

void TestkesIeWebBrowserEventsReceiver::testNewWindowReferenceNotLost_data()
{
    QTest::addColumn<bool>("byReference");
    QTest::addRow("control takes the new window") << true;
    QTest::addRow("no place for the new window") << false;
}

void TestkesIeWebBrowserEventsReceiver::testNewWindowReferenceNotLost()
{
    QFETCH(bool, byReference);
    auto* window = new RecordingPageObject;
    const ULONG before = window->references();
    NewWindowReceiver receiver(window);

    IDispatch* created = nullptr;
    VARIANT_BOOL cancel = VARIANT_TRUE;
    // The arguments stand in reverse order: the new window's place comes last.
    VARIANT arguments[2] = {};
    arguments[0].vt = VT_BYREF | VT_BOOL;
    arguments[0].pboolVal = &cancel;
    if (byReference) {
        arguments[1].vt = VT_BYREF | VT_DISPATCH;
        arguments[1].ppdispVal = &created;
    } else {
        arguments[1].vt = VT_EMPTY;
    }
    DISPPARAMS params = {arguments, nullptr, 2, 0};
    QCOMPARE(
        receiver.Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    QCOMPARE(cancel, VARIANT_FALSE);
    if (byReference) {
        // The control owns the reference it asked for.
        QCOMPARE(created, static_cast<IDispatch*>(window));
        QCOMPARE(window->references(), before + 1);
        created->Release();
    }
    QCOMPARE(window->references(), before);
    window->Release();
}

QTEST_GUILESS_MAIN(TestkesIeWebBrowserEventsReceiver)
#include "TestkesIeWebBrowserEventsReceiver.moc"
