// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

// Makers of the recording adapter's small engine objects. Every object records each call the host
// makes into the shared call log, tagged with the browser it belongs to (0 when none).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/wba/WbaCallLog.h"

class WbaEngineThread;

namespace WBA
{
class BrowserSettings;
class Callback;
class ContextMenuParams;
class GeolocationCallback;
class MainArgs;
class PostData;
class ProcessMessage;
class Request;
class Response;
class Settings;
class ThreadTaskRunner;
class Url;
class WindowHandle;
class WindowInfo;
class WindowRect;
} // namespace WBA

std::shared_ptr<WBA::MainArgs> makeRecordingMainArgs();
std::shared_ptr<WBA::Settings> makeRecordingSettings(const WbaCallLogPtr& log);
/** The remote-debugging port stored in settings made here; 0 when none was set or for foreign settings. */
std::int32_t recordedDebuggingPort(const std::shared_ptr<WBA::Settings>& settings);
std::shared_ptr<WBA::BrowserSettings> makeRecordingBrowserSettings(const WbaCallLogPtr& log);
std::shared_ptr<WBA::WindowHandle> makeRecordingWindowHandle(const WbaCallLogPtr& log, int browser);
std::shared_ptr<WBA::WindowRect> makeRecordingWindowRect(const WbaCallLogPtr& log);
std::shared_ptr<WBA::WindowInfo> makeRecordingWindowInfo(const WbaCallLogPtr& log);
/** Null for a non-empty text that does not parse; an invalid, empty URL for an empty text. */
std::shared_ptr<WBA::Url> makeRecordingUrl(const WbaCallLogPtr& log, const std::wstring& text);
std::shared_ptr<WBA::Request> makeRecordingRequest(const WbaCallLogPtr& log, int browser);
/** Gives a request made here a header, as the page's engine would have sent it. */
void setRecordingRequestHeader(
    const std::shared_ptr<WBA::Request>& request, const std::wstring& name, const std::wstring& value);
std::shared_ptr<WBA::PostData> makeRecordingPostData(const WbaCallLogPtr& log, int browser);
std::shared_ptr<WBA::Response> makeRecordingResponse(const WbaCallLogPtr& log, int browser);
/** What the host set on a response made here. */
void readRecordedResponse(const std::shared_ptr<WBA::Response>& response, std::int32_t& status, std::wstring& mimeType);
/** A continue/cancel callback; answer gets true for Continue and false for Cancel, on the caller's thread. */
std::shared_ptr<WBA::Callback> makeRecordingCallback(
    const WbaCallLogPtr& log, int browser, std::function<void(bool)> answer);
std::shared_ptr<WBA::ProcessMessage> makeRecordingProcessMessage(
    const WbaCallLogPtr& log, const std::wstring& name, int browser);
std::unique_ptr<WBA::ContextMenuParams> makeRecordingContextMenuParams(
    const WbaCallLogPtr& log, int browser, std::int32_t typeFlags);
std::shared_ptr<WBA::GeolocationCallback> makeRecordingGeolocationCallback(const WbaCallLogPtr& log, int browser);
/** The runner of the renderer thread; owned by the entry. */
std::unique_ptr<WBA::ThreadTaskRunner> makeRecordingTaskRunner(const WbaCallLogPtr& log, WbaEngineThread& thread);
/** True for a process message made here. */
bool isRecordingProcessMessage(const std::shared_ptr<WBA::ProcessMessage>& message);
