// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesWbaFrameImpl.h"

#include <cstring>
#include <vector>

#include "ieview/protocol/kesWbaRequestImpl.h"
#include "ieview/script/kesIeJsConversions.h"
#include "ieview/script/kesWbaJScriptImpl.h"
#include "wba/PostData.h"
#include "webcontrol/HtmlDocument.h"
#include "webcontrol/SafeArray.h"

namespace
{
// Sent as the only extra header of a posted body, so every non-empty body reaches the server as a
// form.
constexpr wchar_t kFormContentType[] = L"Content-Type: application/x-www-form-urlencoded";

// Empty flags and target keep the load in this WebBrowser itself. The caller keeps ownership of
// postData and headers, while the address string made here is freed here.
void navigate(IWebBrowser2* webBrowser, const std::wstring& url, VARIANT& postData, VARIANT& headers)
{
    VARIANT address;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = kesIeJsConversions::bstrFromWide(url);
    VARIANT flags;
    VariantInit(&flags);
    VARIANT target;
    VariantInit(&target);
    webBrowser->Navigate2(&address, &flags, &target, &postData, &headers);
    VariantClear(&address);
}
} // namespace

kesWbaFrameImpl::kesWbaFrameImpl(IWebBrowser2* webBrowser, bool isMain)
    : webBrowser(webBrowser)
    , isMain(isMain)
{
    // A null webBrowser makes LoadUrl and LoadRequest do nothing and GetUrl return empty.
    if (webBrowser) {
        webBrowser->AddRef();
    }
}

kesWbaFrameImpl::~kesWbaFrameImpl()
{
    if (webBrowser) {
        webBrowser->Release();
    }
}

void kesWbaFrameImpl::LoadUrl(const std::wstring& url)
{
    if (!webBrowser) {
        return;
    }
    // Both stay VT_EMPTY, so Navigate2 gets no body and no extra headers.
    VARIANT postData;
    VariantInit(&postData);
    VARIANT headers;
    VariantInit(&headers);
    navigate(webBrowser, url, postData, headers);
}

void kesWbaFrameImpl::LoadRequest(std::shared_ptr<WBA::Request> request)
{
    const auto ieRequest = std::dynamic_pointer_cast<kesWbaRequestImpl>(request);
    if (!ieRequest || !webBrowser) {
        return;
    }
    VARIANT postData;
    VariantInit(&postData);
    VARIANT headers;
    VariantInit(&headers);
    const std::shared_ptr<WBA::PostData> body = ieRequest->GetPostData();
    // For example, a 12-byte body becomes a 12-element byte array plus the form header. An absent
    // or empty body leaves both variants empty.
    const std::size_t size = body ? body->GetBytesCount() : 0;
    if (size > 0) {
        std::vector<char> bytes(size);
        body->GetBytes(size, bytes.data());
        postData.vt = VT_ARRAY | VT_UI1;
        postData.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(size));
        if (postData.parray) {
            std::memcpy(postData.parray->pvData, bytes.data(), size);
        }
        headers.vt = VT_BSTR;
        headers.bstrVal = kesIeJsConversions::bstrFromWide(kFormContentType);
    }
    navigate(webBrowser, ieRequest->GetUrl(), postData, headers);
    // Frees the array and header string made above, and does nothing to variants that stayed
    // empty.
    VariantClear(&postData);
    VariantClear(&headers);
}

std::wstring kesWbaFrameImpl::GetUrl()
{
    IDispatch* document = nullptr;
    // Empty when there is no control or no document; the URL also stays empty when the document
    // offers no IHTMLDocument2 or get_URL fails.
    if (!webBrowser || FAILED(webBrowser->get_Document(&document)) || !document) {
        return std::wstring();
    }
    IHTMLDocument2* html = nullptr;
    std::wstring url;
    if (SUCCEEDED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))) && html) {
        BSTR text = nullptr;
        if (SUCCEEDED(html->get_URL(&text))) {
            url = kesIeJsConversions::wideFromBstr(text);
        }
        // Freed whatever get_URL returned; SysFreeString accepts null.
        SysFreeString(text);
        html->Release();
    }
    document->Release();
    return url;
}

bool kesWbaFrameImpl::IsMain()
{
    return isMain;
}

std::shared_ptr<WBA::JScript> kesWbaFrameImpl::GetJScript()
{
    return std::make_shared<kesWbaJScriptImpl>(webBrowser);
}
