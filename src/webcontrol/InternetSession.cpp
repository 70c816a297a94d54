// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/InternetSession.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include <qwebkitglobal.h>

namespace
{
// Lowercases a copy, so "HTTP" and "http" share one entry of m_nameSpaces.
std::wstring schemeKey(LPCWSTR scheme)
{
    std::wstring key(scheme);
    std::transform(key.begin(), key.end(), key.begin(),
        [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
    return key;
}

// The result reads "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/<QtWebKit version> (KHTML, like
// Gecko)".
std::string defaultUserAgent()
{
    const std::string engine = qWebKitVersion().toStdString();
    return "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/" + engine + " (KHTML, like Gecko)";
}
} // namespace

InternetSession& InternetSession::instance()
{
    // Never destroyed: registered factories may come from libraries already gone at exit.
    static InternetSession* const session = new InternetSession;
    return *session;
}

InternetSession::InternetSession()
    : m_userAgent(defaultUserAgent())
{
}

InternetSession::~InternetSession() = default;

// No AddRef is taken, as counting does nothing here; a null object gives E_POINTER.
HRESULT InternetSession::QueryInterface(REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IInternetSession) {
        *object = static_cast<IInternetSession*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The session belongs to the process; references only mark its users.
ULONG InternetSession::AddRef()
{
    return 2;
}

ULONG InternetSession::Release()
{
    // Never reaches 0, so nothing is freed.
    return 1;
}

// Keeps one reference per registration; the same factory registered twice for a scheme is stored
// twice and needs two unregistrations. The class id and patterns are ignored, and the newest
// registration goes to the back, where nameSpaceFactory looks.
HRESULT InternetSession::RegisterNameSpace(IClassFactory* factory, REFCLSID /*clsid*/, LPCWSTR scheme,
    ULONG /*patternCount*/, const LPCWSTR* /*patterns*/, DWORD /*reserved*/)
{
    if (!factory || !scheme || !*scheme) {
        return E_INVALIDARG;
    }
    factory->AddRef();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nameSpaces[schemeKey(scheme)].push_back(factory);
    return S_OK;
}

HRESULT InternetSession::UnregisterNameSpace(IClassFactory* factory, LPCWSTR scheme)
{
    if (!factory || !scheme) {
        return E_INVALIDARG;
    }
    IClassFactory* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto entry = m_nameSpaces.find(schemeKey(scheme));
        if (entry == m_nameSpaces.end()) {
            return E_INVALIDARG;
        }
        auto& factories = entry->second;
        // Searching from the back removes the newest registration of this factory and keeps the
        // order of the rest: [A, B, A] without A becomes [A, B].
        auto found = std::find(factories.rbegin(), factories.rend(), factory);
        if (found == factories.rend()) {
            return E_INVALIDARG;
        }
        removed = *found;
        // next(found).base() turns the reverse iterator into a forward one at the same element.
        factories.erase(std::next(found).base());
        // An entry never holds an empty list, so nameSpaceFactory can call back() on any entry it
        // finds.
        if (factories.empty()) {
            m_nameSpaces.erase(entry);
        }
    }
    // Released outside the lock: the factory's end may run code that asks the session.
    removed->Release();
    return S_OK;
}

// Gives the newest factory of the scheme with a reference the caller must Release, or null when
// none is registered.
IClassFactory* InternetSession::nameSpaceFactory(const std::wstring& scheme)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = m_nameSpaces.find(schemeKey(scheme.c_str()));
    if (entry == m_nameSpaces.end()) {
        return nullptr;
    }
    IClassFactory* factory = entry->second.back();
    factory->AddRef();
    return factory;
}

// Returns a copy taken under the lock, so setUserAgent on another thread cannot change it while it
// is read.
std::string InternetSession::userAgent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userAgent;
}

void InternetSession::setUserAgent(const std::string& userAgent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userAgent = userAgent;
}

InternetSession::Proxy InternetSession::proxy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_proxy;
}

void InternetSession::setProxy(const Proxy& proxy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_proxy = proxy;
}

HRESULT CoInternetGetSession(DWORD mode, IInternetSession** session, DWORD reserved)
{
    if (!session) {
        return E_POINTER;
    }
    *session = nullptr;
    // *session is already null here, so every failure leaves it null.
    if (mode != 0 || reserved != 0) {
        return E_INVALIDARG;
    }
    InternetSession& theSession = InternetSession::instance();
    // The AddRef keeps the usual rule that a returned interface carries a reference, even though
    // it counts nothing.
    theSession.AddRef();
    *session = &theSession;
    return S_OK;
}

HRESULT UrlMkGetSessionOption(DWORD option, LPVOID buffer, DWORD bufferLength, DWORD* length, DWORD /*reserved*/)
{
    if (option != URLMON_OPTION_USERAGENT) {
        return E_INVALIDARG;
    }
    if (!length) {
        return E_INVALIDARG;
    }
    const std::string userAgent = InternetSession::instance().userAgent();
    // needed counts the terminator, and length is set before the buffer check, so a caller can
    // pass a null buffer to learn the size: a 60-character agent gives 61 and E_OUTOFMEMORY, then
    // succeeds with 61 bytes.
    const auto needed = static_cast<DWORD>(userAgent.size() + 1);
    *length = needed;
    if (!buffer || bufferLength < needed) {
        return E_OUTOFMEMORY;
    }
    // Copies the terminator along with the text.
    std::memcpy(buffer, userAgent.c_str(), needed);
    return S_OK;
}

HRESULT UrlMkSetSessionOption(DWORD option, LPVOID buffer, DWORD length, DWORD /*reserved*/)
{
    InternetSession& session = InternetSession::instance();
    if (option == URLMON_OPTION_USERAGENT) {
        if (!buffer) {
            return E_INVALIDARG;
        }
        const auto* text = static_cast<const char*>(buffer);
        // The length counts bytes without a terminator; a terminator inside ends the text.
        session.setUserAgent(std::string(text, ::strnlen(text, length)));
        return S_OK;
    }
    if (option == INTERNET_OPTION_PROXY) {
        // The buffer must hold a whole INTERNET_PROXY_INFO before any field is read.
        if (!buffer || length < sizeof(INTERNET_PROXY_INFO)) {
            return E_INVALIDARG;
        }
        const auto* info = static_cast<const INTERNET_PROXY_INFO*>(buffer);
        InternetSession::Proxy proxy;
        // Direct and preconfigured access keep no server; a named proxy needs a non-empty server;
        // any other type is refused and the stored proxy stays as it was.
        switch (info->dwAccessType) {
        case INTERNET_OPEN_TYPE_DIRECT:
        case INTERNET_OPEN_TYPE_PRECONFIG:
            proxy.accessType = info->dwAccessType;
            break;
        case INTERNET_OPEN_TYPE_PROXY:
            if (!info->lpszProxy || !*info->lpszProxy) {
                return E_INVALIDARG;
            }
            proxy.accessType = INTERNET_OPEN_TYPE_PROXY;
            proxy.server = info->lpszProxy;
            break;
        default:
            return E_INVALIDARG;
        }
        session.setProxy(proxy);
        return S_OK;
    }
    // Only the user agent and the proxy can be set; any other option is refused.
    return E_INVALIDARG;
}
