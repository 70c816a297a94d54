// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/RecordingHostClient.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "wba/Browser.h"
#include "wba/ContextMenuParams.h"
#include "wba/DragData.h"
#include "wba/Frame.h"
#include "wba/GeolocationCallback.h"
#include "wba/ProcessMessage.h"

namespace
{

// Gives waitFor a long guard, because page loads and engine callbacks can take seconds.
constexpr int kEventTimeoutMs = 20000;

} // namespace

WBA::RequestHandler* RecordingHostClient::GetRequestHandler()
{
    // Each getter adds its name to getterCalls so a test can check the order in which the adapter
    // asks for handlers.
    getterCalls << QStringLiteral("GetRequestHandler");
    // May be null, while the other getters return this because the class itself implements those
    // handlers.
    return requestHandler;
}

WBA::LifeSpanHandler* RecordingHostClient::GetLifeSpanHandler()
{
    getterCalls << QStringLiteral("GetLifeSpanHandler");
    return this;
}

WBA::LoadHandler* RecordingHostClient::GetLoadHandler()
{
    getterCalls << QStringLiteral("GetLoadHandler");
    return this;
}

WBA::DragHandler* RecordingHostClient::GetDragHandler()
{
    getterCalls << QStringLiteral("GetDragHandler");
    return this;
}

WBA::ContextMenuHandler* RecordingHostClient::GetContextMenuHandler()
{
    getterCalls << QStringLiteral("GetContextMenuHandler");
    return this;
}

WBA::GeolocationHandler* RecordingHostClient::GetGeolocationHandler()
{
    getterCalls << QStringLiteral("GetGeolocationHandler");
    return this;
}

bool RecordingHostClient::OnProcessMessageReceived(
    std::shared_ptr<WBA::Browser>, WBA::ProcessId source, std::shared_ptr<WBA::ProcessMessage> message)
{
    // The source is written as the integer value of the ProcessId, and every message is answered
    // with true.
    record(
        QStringLiteral("message %1 %2").arg(QString::fromStdWString(message->GetName())).arg(static_cast<int>(source)));
    return true;
}

void RecordingHostClient::OnAfterCreated(std::shared_ptr<WBA::Browser> browser)
{
    // Browsers are kept in the order they were created; tests reach the first one's host and main
    // frame through this list.
    browsers.push_back(browser);
    record(QStringLiteral("created"));
}

bool RecordingHostClient::DoClose(std::shared_ptr<WBA::Browser>)
{
    record(QStringLiteral("doClose"));
    // doCloseAnswer starts as false, and tests that close with CloseBrowser(false) expect "closed"
    // to follow "doClose" with that answer.
    return doCloseAnswer;
}

void RecordingHostClient::OnBeforeClose(std::shared_ptr<WBA::Browser>)
{
    record(QStringLiteral("closed"));
}

bool RecordingHostClient::OnBeforePopup(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>,
    const std::wstring& targetUrl, const std::wstring& targetFrameName, WBA::WindowInfo&,
    std::shared_ptr<WBA::Client>& client, WBA::BrowserSettings&)
{
    record(QStringLiteral("popup %1 %2")
               .arg(QString::fromStdWString(targetUrl), QString::fromStdWString(targetFrameName)));
    // The client out-parameter is replaced only when popupClient is set, so the popup's events go
    // to that client and not to this one.
    if (popupClient) {
        client = popupClient;
    }
    return cancelPopups;
}

void RecordingHostClient::OnLoadStart(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame)
{
    // Subframe loads are not recorded, so frames inside a page cannot add entries to the ordered
    // event lists that tests compare.
    if (frame->IsMain()) {
        record(QStringLiteral("start"));
    }
}

void RecordingHostClient::OnLoadEnd(
    std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame, std::int32_t httpStatus)
{
    // loadedBrowser is set for every frame's load end, before the main-frame check.
    loadedBrowser = browser;
    if (frame->IsMain()) {
        record(QStringLiteral("end %1").arg(httpStatus));
    }
}

bool RecordingHostClient::OnLoadError(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame,
    std::int32_t errorCode, const std::wstring& errorText, const std::wstring& failedUrl)
{
    if (frame->IsMain()) {
        record(QStringLiteral("error %1 %2%3")
                   .arg(errorCode)
                   .arg(QString::fromStdWString(failedUrl), errorText.empty() ? QString() : QStringLiteral(" text")));
    }
    return false;
}

bool RecordingHostClient::OnBeforeContextMenu(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, WBA::ContextMenuParams* params)
{
    // The flags are written in lowercase hex with no prefix or padding, so 0x80000001 is written
    // as "80000001".
    record(QStringLiteral("menu %1").arg(static_cast<quint32>(params->GetTypeFlags()), 0, 16));
    return showContextMenu;
}

bool RecordingHostClient::OnRequestGeolocationPermission(std::shared_ptr<WBA::Browser>,
    const std::wstring& requestingUrl, std::int32_t, std::shared_ptr<WBA::GeolocationCallback> callback)
{
    record(QStringLiteral("geolocation %1").arg(QString::fromStdWString(requestingUrl)));
    // When geolocation is not allowed, the callback is never called and false is returned.
    if (!allowGeolocation) {
        return false;
    }
    callback->Continue(true);
    return true;
}

bool RecordingHostClient::OnDragEnter(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::DragData> dragData, std::int32_t allowedOperations)
{
    // The vector is filled in advance so the event shows whether GetFileNames touched it: a link
    // drag in the tests is expected to keep "untouched" and to report listed as 0.
    std::vector<std::wstring> names {L"untouched"};
    const bool listed = dragData->GetFileNames(names);
    QStringList texts;
    for (const std::wstring& name : names) {
        texts << QString::fromStdWString(name);
    }
    // A file drag records its names and the allowed operations, a link drag records its URL, the
    // names and listed, and a drag that is neither records nothing. Either way cancelDrags is
    // returned.
    if (dragData->IsFile()) {
        record(QStringLiteral("drag file %1 %2").arg(texts.join(QLatin1Char(','))).arg(allowedOperations));
    } else if (dragData->IsLink()) {
        record(QStringLiteral("drag link %1 %2 %3")
                   .arg(QString::fromStdWString(dragData->GetLinkUrl()), texts.join(QLatin1Char(',')))
                   .arg(listed));
    }
    return cancelDrags;
}

bool RecordingHostClient::waitFor(const QString& event) const
{
    // qWaitFor processes events while it polls, so callbacks delivered on this thread can arrive
    // during the wait.
    return QTest::qWaitFor([&]() { return events.contains(event); }, kEventTimeoutMs);
}

void RecordingHostClient::record(const QString& event)
{
    // A call from any thread other than the application's main thread is counted but still
    // recorded, so a test can assert that the count is zero.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        ++wrongThreadCalls;
    }
    events << event;
}
