// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "webcontrol/ComObject.h"
#include "webcontrol/UrlMonProtocol.h"

class kesInternetProtocolSinkMgr;
class kesInternetProtocolSinkWbaCallbackImpl;
namespace WBA
{
class ResourceHandler;
class SchemeHandlerFactory;
} // namespace WBA

/**
 * urlmon's protocol object for one request of a custom scheme: it asks the host's scheme factory
 * for a resource handler, forwards the request and streams the handler's answer to urlmon. A COM
 * object, stand-alone or aggregated, used on the thread of the request.
 */
class kesUrlMonWbaResourceHandler
    : public ComObject<kesUrlMonWbaResourceHandler, IInternetProtocol, IInternetProtocolInfo>
{
public:
    explicit kesUrlMonWbaResourceHandler(std::shared_ptr<WBA::SchemeHandlerFactory> factory);
    ~kesUrlMonWbaResourceHandler() override;

    IUnknown* interfaceFor(REFIID riid);

    HRESULT Start(LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo, DWORD flags,
        std::uintptr_t reserved) override;
    HRESULT Continue(PROTOCOLDATA* data) override;
    HRESULT Abort(HRESULT reason, DWORD options) override;
    HRESULT Terminate(DWORD options) override;
    HRESULT Suspend() override;
    HRESULT Resume() override;
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT LockRequest(DWORD options) override;
    HRESULT UnlockRequest() override;

    HRESULT ParseUrl(LPCWSTR url, PARSEACTION action, DWORD flags, LPWSTR result, DWORD size, DWORD* resultLength,
        DWORD reserved) override;
    HRESULT CombineUrl(LPCWSTR baseUrl, LPCWSTR relativeUrl, DWORD flags, LPWSTR result, DWORD size,
        DWORD* resultLength, DWORD reserved) override;
    HRESULT CompareUrl(LPCWSTR url1, LPCWSTR url2, DWORD flags) override;
    HRESULT QueryInfo(LPCWSTR url, QUERYOPTION option, DWORD flags, LPVOID buffer, DWORD size, DWORD* resultSize,
        DWORD reserved) override;

private:
    std::shared_ptr<WBA::SchemeHandlerFactory> m_factory;
    std::shared_ptr<WBA::ResourceHandler> m_handler;
    std::shared_ptr<kesInternetProtocolSinkMgr> m_sink;
    std::shared_ptr<kesInternetProtocolSinkWbaCallbackImpl> m_callback;
};
