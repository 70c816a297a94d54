// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/script/kesWbaJScriptImpl.h"

#include "ieview/script/kesIeDispatchCalls.h"
#include "ieview/script/kesIeJsConversions.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsValue.h"
#include "webcontrol/HtmlDocument.h"

namespace
{
/** Owns the VARIANTs of one call's arguments. */
struct ArgumentList
{
    // The VARIANTs are passed to callByName, which only copies them shallowly, so this list stays
    // their sole owner.
    std::vector<VARIANT> values;
    ~ArgumentList()
    {
        for (VARIANT& value : values) {
            // Frees the arguments' texts on every exit from ExecuteJsFunction.
            VariantClear(&value);
        }
    }
};

/** Walks the dot-separated path from object; the object reached, with a new reference, or a failure. */
HRESULT walk(IDispatch* start, const std::wstring& path, IDispatch** reached)
{
    // Taking a reference to start lets every step release current the same way, the first step
    // included.
    start->AddRef();
    IDispatch* current = start;
    if (!path.empty()) {
        std::size_t from = 0;
        while (true) {
            const std::size_t dot = path.find(L'.', from);
            // Example: the path "external.api" gives the piece "external", then the piece "api".
            const std::wstring piece = path.substr(from, dot == std::wstring::npos ? std::wstring::npos : dot - from);
            VARIANT value;
            VariantInit(&value);
            HRESULT status = kesIeDispatchCalls::getPropertyByName(current, piece, &value);
            // The previous object is released before the status is checked, so it is released on
            // success and on failure alike.
            current->Release();
            current = nullptr;
            // A piece that is not a non-null object ends the walk with E_UNEXPECTED, and the value
            // is cleared.
            if (SUCCEEDED(status) && (value.vt != VT_DISPATCH || !value.pdispVal)) {
                status = E_UNEXPECTED;
            }
            if (FAILED(status)) {
                VariantClear(&value);
                return status;
            }
            // The VARIANT's reference becomes current's, so value is not cleared here.
            current = value.pdispVal;
            if (dot == std::wstring::npos) {
                break;
            }
            from = dot + 1;
        }
    }
    *reached = current;
    // An empty path returns start itself, with the reference taken above.
    return S_OK;
}
} // namespace

kesWbaJScriptImpl::kesWbaJScriptImpl(IWebBrowser2* webBrowser)
    : webBrowser(webBrowser)
{
    // A null browser is kept; ExecuteJsFunction then returns false.
    if (webBrowser) {
        webBrowser->AddRef();
    }
}

kesWbaJScriptImpl::~kesWbaJScriptImpl()
{
    if (webBrowser) {
        webBrowser->Release();
    }
}

bool kesWbaJScriptImpl::ExecuteJsFunction(const std::wstring& objectPath, const std::wstring& functionName,
    const std::vector<WBA::JsValue>* arguments, std::shared_ptr<WBA::JsFunctionCallback> callback,
    const void* userToken)
{
    IDispatch* document = nullptr;
    if (!webBrowser || FAILED(webBrowser->get_Document(&document)) || !document) {
        return false;
    }
    IHTMLDocument* html = nullptr;
    // Only HTML documents have a script object to call into.
    const HRESULT isHtml = document->QueryInterface(IID_IHTMLDocument, reinterpret_cast<void**>(&html));
    document->Release();
    if (FAILED(isHtml) || !html) {
        return false;
    }
    ArgumentList converted;
    if (arguments) {
        for (const WBA::JsValue& argument : *arguments) {
            VARIANT value;
            VariantInit(&value);
            // The call goes on with the arguments before the first one that has no VARIANT form.
            if (!kesIeJsConversions::variantFromJsValue(argument, value)) {
                break;
            }
            converted.values.push_back(value);
        }
    }
    VARIANT result;
    VariantInit(&result);
    IDispatch* script = nullptr;
    HRESULT status = html->get_Script(&script);
    html->Release();
    // Success with a null script is turned into a failure, so the code below can rely on script
    // not being null.
    if (SUCCEEDED(status) && !script) {
        status = E_UNEXPECTED;
    }
    if (SUCCEEDED(status)) {
        IDispatch* target = nullptr;
        // walk takes its own reference, so the script object can be released right after.
        status = walk(script, objectPath, &target);
        script->Release();
        if (SUCCEEDED(status)) {
            // An empty functionName calls the target object itself.
            status = kesIeDispatchCalls::callByName(target, functionName, converted.values, &result);
            target->Release();
        }
    }
    if (callback) {
        WBA::JsValue value;
        const bool succeeded = SUCCEEDED(status);
        // succeeded reflects only the call. A successful call whose result has no value form, such
        // as an object, is reported as a success with an empty value.
        if (!succeeded || !kesIeJsConversions::jsValueFromVariant(result, value)) {
            value = WBA::JsValue();
        }
        callback->OnResult(objectPath, functionName, succeeded, value, userToken);
    }
    VariantClear(&result);
    // The result is true even when the call failed; a failure is reported only through the
    // callback.
    return true;
}
