// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/WbaRecordingObjects.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

#include <QString>
#include <QUrl>

#include "support/wba/WbaEngineThread.h"
#include "wba/BrowserSettings.h"
#include "wba/Callback.h"
#include "wba/ContextMenuParams.h"
#include "wba/GeolocationCallback.h"
#include "wba/MainArgs.h"
#include "wba/PostData.h"
#include "wba/ProcessMessage.h"
#include "wba/Request.h"
#include "wba/Response.h"
#include "wba/Settings.h"
#include "wba/ThreadTaskRunner.h"
#include "wba/Url.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

namespace
{

// Formats every numeric call-log argument in decimal, e.g. a port of 8080 is logged as L"8080".
std::wstring number(long long value)
{
    return std::to_wstring(value);
}

// Adds nothing to WBA::MainArgs and logs nothing; it only gives the entry an object of this
// adapter's type.
class RecordingMainArgs final : public WBA::MainArgs
{
};

// Every setter logs its argument, but only the debugging port is kept, in the public m_port that
// recordedDebuggingPort reads after a dynamic cast.
class RecordingSettings final : public WBA::Settings
{
public:
    explicit RecordingSettings(WbaCallLogPtr log)
        : m_log(std::move(log))
    {
    }

    void SetCachePath(const std::wstring& path) override
    {
        m_log->record("Settings::SetCachePath", {path});
    }

    void SetUserAgent(const std::wstring& userAgent) override
    {
        m_log->record("Settings::SetUserAgent", {userAgent});
    }

    void SetProductVersion(const std::wstring& productVersion) override
    {
        m_log->record("Settings::SetProductVersion", {productVersion});
    }

    bool SetRemoteDebuggingPort(std::int32_t port) override
    {
        m_log->record("Settings::SetRemoteDebuggingPort", {number(port)});
        // The port is accepted and true returned whatever its value, so a host's failure branch is
        // never taken with these settings.
        m_port = port;
        return true;
    }

    void SetBrowserSubprocessPath(const std::wstring& path) override
    {
        m_log->record("Settings::SetBrowserSubprocessPath", {path});
    }

    // Public so recordedDebuggingPort can read it; stays 0 until SetRemoteDebuggingPort is called.
    std::int32_t m_port = 0;

private:
    WbaCallLogPtr m_log;
};

// Keeps no state: each flag is only logged as text, so tests can check these settings only through
// the call log.
class RecordingBrowserSettings final : public WBA::BrowserSettings
{
public:
    explicit RecordingBrowserSettings(WbaCallLogPtr log)
        : m_log(std::move(log))
    {
    }

    void SetUniversalAccessFromFileUrls(bool enabled) override
    {
        m_log->record("BrowserSettings::SetUniversalAccessFromFileUrls", {WbaCallLog::text(enabled)});
    }

    void SetFileAccessFromFileUrls(bool enabled) override
    {
        m_log->record("BrowserSettings::SetFileAccessFromFileUrls", {WbaCallLog::text(enabled)});
    }

    void SetWebSecurityDisabled(bool disabled) override
    {
        m_log->record("BrowserSettings::SetWebSecurityDisabled", {WbaCallLog::text(disabled)});
    }

private:
    WbaCallLogPtr m_log;
};

class RecordingWindowHandle final : public WBA::WindowHandle
{
public:
    RecordingWindowHandle(WbaCallLogPtr log, int browser)
        : m_log(std::move(log))
        , m_browser(browser)
    {
    }

    void SetHandle(WBA::NativeWindow handle) override
    {
        // NativeWindow is widened to long long so number can format it; GetHandle returns this
        // value, or 0 before any SetHandle.
        m_log->record("WindowHandle::SetHandle", {number(static_cast<long long>(handle))}, m_browser);
        m_handle = handle;
    }

    WBA::NativeWindow GetHandle() override
    {
        m_log->record("WindowHandle::GetHandle", {}, m_browser);
        return m_handle;
    }

private:
    WbaCallLogPtr m_log;
    int m_browser = 0;
    WBA::NativeWindow m_handle = 0;
};

// A plain store whose getters return what Set last stored, all 0 before any Set; each getter is
// logged too, so a test can see which fields the host read.
class RecordingWindowRect final : public WBA::WindowRect
{
public:
    explicit RecordingWindowRect(WbaCallLogPtr log)
        : m_log(std::move(log))
    {
    }

    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override
    {
        m_log->record("WindowRect::Set", {number(x), number(y), number(width), number(height)});
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
    }

    std::int32_t GetX() override
    {
        m_log->record("WindowRect::GetX");
        return m_x;
    }

    std::int32_t GetY() override
    {
        m_log->record("WindowRect::GetY");
        return m_y;
    }

    std::int32_t GetWidth() override
    {
        m_log->record("WindowRect::GetWidth");
        return m_width;
    }

    std::int32_t GetHeight() override
    {
        m_log->record("WindowRect::GetHeight");
        return m_height;
    }

private:
    WbaCallLogPtr m_log;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

class RecordingWindowInfo final : public WBA::WindowInfo
{
public:
    explicit RecordingWindowInfo(WbaCallLogPtr log)
        : m_log(std::move(log))
    {
    }

    void SetAsChild(std::shared_ptr<WBA::WindowHandle> parent, std::shared_ptr<WBA::WindowRect> placement) override
    {
        // Only the presence of each pointer is logged, as "handle"/"rect" or "null"; neither
        // parent nor placement is kept.
        m_log->record("WindowInfo::SetAsChild", {parent ? L"handle" : L"null", placement ? L"rect" : L"null"});
    }

    bool IsValid() override
    {
        m_log->record("WindowInfo::IsValid");
        // Reports true whatever was or was not set before.
        return true;
    }

private:
    WbaCallLogPtr m_log;
};

class RecordingUrl final : public WBA::Url
{
public:
    RecordingUrl(WbaCallLogPtr log, const std::wstring& text)
        : m_log(std::move(log))
        , m_spec(text)
    {
        // Empty text leaves m_url empty and m_valid false without parsing.
        if (!text.empty()) {
            m_url = QUrl(QString::fromStdWString(text), QUrl::StrictMode);
            m_valid = m_url.isValid() && !m_url.scheme().isEmpty();
        }
    }

    bool isParsed() const
    {
        // Lets makeRecordingUrl check the parse without adding an Url::IsValid entry to the log.
        return m_valid;
    }

    bool IsValid() override
    {
        m_log->record("Url::IsValid");
        return m_valid;
    }

    void SetScheme(const std::wstring& scheme) override
    {
        m_log->record("Url::SetScheme", {scheme});
        // The setters change only m_url; m_valid is not recomputed, so IsValid keeps the
        // constructor's answer after any of them.
        m_url.setScheme(QString::fromStdWString(scheme));
    }

    std::wstring GetScheme() override
    {
        m_log->record("Url::GetScheme");
        return m_url.scheme().toStdWString();
    }

    void SetHost(const std::wstring& host) override
    {
        m_log->record("Url::SetHost", {host});
        m_url.setHost(QString::fromStdWString(host));
    }

    std::wstring GetHost() override
    {
        m_log->record("Url::GetHost");
        return m_url.host().toStdWString();
    }

    void SetPath(const std::wstring& path) override
    {
        m_log->record("Url::SetPath", {path});
        m_url.setPath(QString::fromStdWString(path));
    }

    std::wstring GetPath() override
    {
        m_log->record("Url::GetPath");
        return m_url.path().toStdWString();
    }

    void SetQuery(const std::wstring& query) override
    {
        m_log->record("Url::SetQuery", {query});
        m_url.setQuery(QString::fromStdWString(query));
    }

    std::wstring GetQuery() override
    {
        m_log->record("Url::GetQuery");
        return m_url.query().toStdWString();
    }

    std::wstring GetSpec() override
    {
        m_log->record("Url::GetSpec");
        // While the parsed URL has no host, e.g. "about:blank", the text given to the constructor
        // is returned unchanged, even after setters changed m_url.
        if (m_url.host().isEmpty()) {
            return m_spec;
        }
        // With a host, the spec is rebuilt fully encoded, so a space in the path comes back as
        // %20.
        return m_url.toString(QUrl::FullyEncoded).toStdWString();
    }

private:
    WbaCallLogPtr m_log;
    std::wstring m_spec;
    QUrl m_url;
    bool m_valid = false;
};

class RecordingPostData final : public WBA::PostData
{
public:
    RecordingPostData(WbaCallLogPtr log, int browser)
        : m_log(std::move(log))
        , m_browser(browser)
    {
    }

    // The call is logged before the lock is taken, so the log records the announced size even
    // while another thread holds the block.
    void SetBytes(const void* bytes, std::size_t size) override
    {
        m_log->record("PostData::SetBytes", {number(static_cast<long long>(size))}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto* first = static_cast<const char*>(bytes);
        // A null bytes pointer stores an empty block but still marks a block present, so
        // GetBytesCount then returns 0 and GetBytes copies nothing.
        m_bytes.assign(first, first + (bytes ? size : 0));
        m_hasBlock = true;
    }

    std::size_t GetBytesCount() override
    {
        m_log->record("PostData::GetBytesCount", {}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hasBlock ? m_bytes.size() : 0;
    }

    std::size_t GetBytes(std::size_t size, void* buffer) override
    {
        m_log->record("PostData::GetBytes", {number(static_cast<long long>(size))}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasBlock || !buffer) {
            return 0;
        }
        // Copies from the start of the block, at most size bytes: with 10 bytes stored and size 4,
        // four bytes are copied and 4 is returned; no read offset is kept between calls.
        const auto count = std::min(size, m_bytes.size());
        std::memcpy(buffer, m_bytes.data(), count);
        return count;
    }

private:
    WbaCallLogPtr m_log;
    int m_browser = 0;
    std::mutex m_mutex;
    std::vector<char> m_bytes;
    bool m_hasBlock = false;
};

// The method starts as "GET" and the URL as empty; headers come only from
// setRecordingRequestHeader, and every host call is logged under the browser.
class RecordingRequest final : public WBA::Request
{
public:
    RecordingRequest(WbaCallLogPtr log, int browser)
        : m_log(std::move(log))
        , m_browser(browser)
    {
    }

    std::wstring GetUrl() override
    {
        m_log->record("Request::GetUrl", {}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_url;
    }

    void SetUrl(const std::wstring& url) override
    {
        m_log->record("Request::SetUrl", {url}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_url = url;
    }

    void SetMethod(const std::wstring& method) override
    {
        m_log->record("Request::SetMethod", {method}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_method = method;
    }

    std::wstring GetMethod() override
    {
        m_log->record("Request::GetMethod", {}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_method;
    }

    void SetPostData(std::shared_ptr<WBA::PostData> body) override
    {
        m_log->record("Request::SetPostData", {body ? L"body" : L"null"}, m_browser);
        // Like the real engine, only bodies of this adapter can be attached.
        if (!std::dynamic_pointer_cast<RecordingPostData>(body)) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_body = std::move(body);
    }

    std::shared_ptr<WBA::PostData> GetPostData() override
    {
        m_log->record("Request::GetPostData", {}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_body;
    }

    std::wstring GetHeader(const std::wstring& name) override
    {
        m_log->record("Request::GetHeader", {name}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Names are compared lowercased, so "Content-Type" finds a header set as "content-type";
        // an absent header gives an empty string.
        const auto found = m_headers.find(lowered(name));
        return found == m_headers.end() ? std::wstring() : found->second;
    }

    // Not logged, since the test rather than the host calls it; a later value for the same name in
    // any case replaces the earlier one.
    void setHeader(const std::wstring& name, const std::wstring& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_headers[lowered(name)] = value;
    }

private:
    static std::wstring lowered(std::wstring name)
    {
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        return name;
    }

    // Keys are always lowercased by lowered before insertion or lookup.
    std::map<std::wstring, std::wstring> m_headers;
    WbaCallLogPtr m_log;
    int m_browser = 0;
    std::mutex m_mutex;
    std::wstring m_url;
    std::wstring m_method = L"GET";
    std::shared_ptr<WBA::PostData> m_body;
};

// Status and MIME type stay public so readRecordedResponse can read them; they are 0 and empty
// until the host sets them.
class RecordingResponse final : public WBA::Response
{
public:
    RecordingResponse(WbaCallLogPtr log, int browser)
        : m_log(std::move(log))
        , m_browser(browser)
    {
    }

    void SetStatus(std::int32_t status) override
    {
        m_log->record("Response::SetStatus", {number(status)}, m_browser);
        m_status = status;
    }

    void SetMimeType(const std::wstring& mimeType) override
    {
        m_log->record("Response::SetMimeType", {mimeType}, m_browser);
        m_mimeType = mimeType;
    }

    std::int32_t m_status = 0;
    std::wstring m_mimeType;

private:
    WbaCallLogPtr m_log;
    int m_browser = 0;
};

// Each Cancel or Continue calls the answer again on the calling thread, so two Continue calls
// report true twice.
class RecordingCallback final : public WBA::Callback
{
public:
    RecordingCallback(WbaCallLogPtr log, int browser, std::function<void(bool)> answer)
        : m_log(std::move(log))
        , m_browser(browser)
        , m_answer(std::move(answer))
    {
    }

    void Cancel() override
    {
        m_log->record("Callback::Cancel", {}, m_browser);
        m_answer(false);
    }

    void Continue() override
    {
        m_log->record("Callback::Continue", {}, m_browser);
        m_answer(true);
    }

private:
    WbaCallLogPtr m_log;
    int m_browser = 0;
    std::function<void(bool)> m_answer;
};

// Values the engine's argument lists can carry: no Empty or Date, arrays only of such values.
bool carriable(const WBA::JsValue& value)
{
    // Recursion makes one uncarriable element reject the whole array; an empty array passes
    // because all_of over no elements is true.
    switch (value.type) {
    case WBA::JsValueType::Bool:
    case WBA::JsValueType::Double:
    case WBA::JsValueType::Int:
    case WBA::JsValueType::UInt:
    case WBA::JsValueType::String:
        return true;
    case WBA::JsValueType::Array:
        return std::all_of(value.arrayValue.begin(), value.arrayValue.end(), carriable);
    default:
        return false;
    }
}

// UInt travels as Int with the same 32 bits.
WBA::JsValue carried(const WBA::JsValue& value)
{
    // Works on a copy and converts nested arrays element by element, so a UInt of 4294967295
    // anywhere in the value becomes the Int -1, with the same 32 bits on two's-complement.
    WBA::JsValue result = value;
    if (value.type == WBA::JsValueType::UInt) {
        result.SetInt(static_cast<std::int32_t>(value.value.uintValue));
    } else if (value.type == WBA::JsValueType::Array) {
        for (auto& item : result.arrayValue) {
            item = carried(item);
        }
    }
    return result;
}

// The name is fixed at construction; the arguments are stored under m_mutex and only in their
// converted form.
class RecordingProcessMessage final : public WBA::ProcessMessage
{
public:
    RecordingProcessMessage(WbaCallLogPtr log, std::wstring name, int browser)
        : m_log(std::move(log))
        , m_name(std::move(name))
        , m_browser(browser)
    {
    }

    std::wstring GetName() override
    {
        m_log->record("ProcessMessage::GetName", {}, m_browser);
        return m_name;
    }

    std::vector<WBA::JsValue> GetArguments() override
    {
        m_log->record("ProcessMessage::GetArguments", {}, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arguments;
    }

    bool SetArguments(const std::vector<WBA::JsValue>& arguments) override
    {
        // All arguments are logged as text before any is checked, so the log also shows calls that
        // return false.
        std::vector<std::wstring> texts;
        for (const auto& argument : arguments) {
            texts.push_back(WbaCallLog::text(argument));
        }
        m_log->record("ProcessMessage::SetArguments", texts, m_browser);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Earlier arguments are cleared first; the loop returns false at the first uncarriable
        // argument and true once all are stored.
        m_arguments.clear();
        for (const auto& argument : arguments) {
            if (!carriable(argument)) {
                return false;
            }
            m_arguments.push_back(carried(argument));
        }
        return true;
    }

private:
    WbaCallLogPtr m_log;
    std::wstring m_name;
    int m_browser = 0;
    std::mutex m_mutex;
    std::vector<WBA::JsValue> m_arguments;
};

// Returns to the host exactly the flags the test passed to the maker, logging each read.
class RecordingContextMenuParams final : public WBA::ContextMenuParams
{
public:
    RecordingContextMenuParams(WbaCallLogPtr log, int browser, std::int32_t typeFlags)
        : m_log(std::move(log))
        , m_browser(browser)
        , m_typeFlags(typeFlags)
    {
    }

    std::int32_t GetTypeFlags() override
    {
        m_log->record("ContextMenuParams::GetTypeFlags", {}, m_browser);
        return m_typeFlags;
    }

private:
    WbaCallLogPtr m_log;
    int m_browser = 0;
    std::int32_t m_typeFlags = 0;
};

// Keeps no state; the host's allow or deny answer is visible only in the call log.
class RecordingGeolocationCallback final : public WBA::GeolocationCallback
{
public:
    RecordingGeolocationCallback(WbaCallLogPtr log, int browser)
        : m_log(std::move(log))
        , m_browser(browser)
    {
    }

    void Continue(bool allow) override
    {
        m_log->record("GeolocationCallback::Continue", {WbaCallLog::text(allow)}, m_browser);
    }

private:
    WbaCallLogPtr m_log;
    int m_browser = 0;
};

// Forwards both calls to the engine thread it references, so that WbaEngineThread must outlive the
// runner.
class RecordingTaskRunner final : public WBA::ThreadTaskRunner
{
public:
    RecordingTaskRunner(WbaCallLogPtr log, WbaEngineThread& thread)
        : m_log(std::move(log))
        , m_thread(thread)
    {
    }

    bool BelongsToThisThread() override
    {
        m_log->record("ThreadTaskRunner::BelongsToThisThread");
        return m_thread.isCurrent();
    }

    bool PostTask(std::function<void()> task) override
    {
        m_log->record("ThreadTaskRunner::PostTask", {task ? L"task" : L"empty"});
        // An empty task would throw when it runs and end the process; refuse it here.
        return m_thread.post(std::move(task));
    }

private:
    WbaCallLogPtr m_log;
    WbaEngineThread& m_thread;
};

} // namespace

std::shared_ptr<WBA::MainArgs> makeRecordingMainArgs()
{
    return std::make_shared<RecordingMainArgs>();
}

std::shared_ptr<WBA::Settings> makeRecordingSettings(const WbaCallLogPtr& log)
{
    return std::make_shared<RecordingSettings>(log);
}

std::int32_t recordedDebuggingPort(const std::shared_ptr<WBA::Settings>& settings)
{
    // A null pointer or settings not made here fail the cast, giving 0.
    const auto own = std::dynamic_pointer_cast<RecordingSettings>(settings);
    return own ? own->m_port : 0;
}

std::shared_ptr<WBA::BrowserSettings> makeRecordingBrowserSettings(const WbaCallLogPtr& log)
{
    return std::make_shared<RecordingBrowserSettings>(log);
}

std::shared_ptr<WBA::WindowHandle> makeRecordingWindowHandle(const WbaCallLogPtr& log, int browser)
{
    return std::make_shared<RecordingWindowHandle>(log, browser);
}

std::shared_ptr<WBA::WindowRect> makeRecordingWindowRect(const WbaCallLogPtr& log)
{
    return std::make_shared<RecordingWindowRect>(log);
}

std::shared_ptr<WBA::WindowInfo> makeRecordingWindowInfo(const WbaCallLogPtr& log)
{
    return std::make_shared<RecordingWindowInfo>(log);
}

std::shared_ptr<WBA::Url> makeRecordingUrl(const WbaCallLogPtr& log, const std::wstring& text)
{
    auto url = std::make_shared<RecordingUrl>(log, text);
    // Empty text still yields an invalid, empty URL object; only non-empty text that fails the
    // parse, e.g. "example.org" with no scheme, gives null.
    if (!text.empty() && !url->isParsed()) {
        return nullptr;
    }
    return url;
}

std::shared_ptr<WBA::Request> makeRecordingRequest(const WbaCallLogPtr& log, int browser)
{
    return std::make_shared<RecordingRequest>(log, browser);
}

void setRecordingRequestHeader(
    const std::shared_ptr<WBA::Request>& request, const std::wstring& name, const std::wstring& value)
{
    // A request not made here is left untouched without any report.
    if (auto* recording = dynamic_cast<RecordingRequest*>(request.get())) {
        recording->setHeader(name, value);
    }
}

std::shared_ptr<WBA::PostData> makeRecordingPostData(const WbaCallLogPtr& log, int browser)
{
    return std::make_shared<RecordingPostData>(log, browser);
}

std::shared_ptr<WBA::Response> makeRecordingResponse(const WbaCallLogPtr& log, int browser)
{
    return std::make_shared<RecordingResponse>(log, browser);
}

void readRecordedResponse(const std::shared_ptr<WBA::Response>& response, std::int32_t& status, std::wstring& mimeType)
{
    // For a response not made here, status and mimeType keep whatever the caller put in them, so
    // callers should initialise them first.
    if (const auto own = std::dynamic_pointer_cast<RecordingResponse>(response)) {
        status = own->m_status;
        mimeType = own->m_mimeType;
    }
}

std::shared_ptr<WBA::Callback> makeRecordingCallback(
    const WbaCallLogPtr& log, int browser, std::function<void(bool)> answer)
{
    return std::make_shared<RecordingCallback>(log, browser, std::move(answer));
}

std::shared_ptr<WBA::ProcessMessage> makeRecordingProcessMessage(
    const WbaCallLogPtr& log, const std::wstring& name, int browser)
{
    return std::make_shared<RecordingProcessMessage>(log, name, browser);
}

std::unique_ptr<WBA::ContextMenuParams> makeRecordingContextMenuParams(
    const WbaCallLogPtr& log, int browser, std::int32_t typeFlags)
{
    // Returned as unique_ptr, so the caller owns the params alone.
    return std::make_unique<RecordingContextMenuParams>(log, browser, typeFlags);
}

std::shared_ptr<WBA::GeolocationCallback> makeRecordingGeolocationCallback(const WbaCallLogPtr& log, int browser)
{
    return std::make_shared<RecordingGeolocationCallback>(log, browser);
}

std::unique_ptr<WBA::ThreadTaskRunner> makeRecordingTaskRunner(const WbaCallLogPtr& log, WbaEngineThread& thread)
{
    return std::make_unique<RecordingTaskRunner>(log, thread);
}

bool isRecordingProcessMessage(const std::shared_ptr<WBA::ProcessMessage>& message)
{
    // Null or foreign messages give false, since the cast fails for both.
    return std::dynamic_pointer_cast<RecordingProcessMessage>(message) != nullptr;
}
