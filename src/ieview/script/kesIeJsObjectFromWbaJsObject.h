// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <memory>

#include "ieview/script/kesIDispatchObject.h"
#include "wba/Constants.h"
#include "webcontrol/ComObject.h"

namespace WBA
{
class JsObject;
}

/**
 * A host script object as pages see it (window.external and what host objects hand out): its
 * members, listed once when wrapped, numbered in name order from 1. Keeps the host object alive.
 */
class kesIeJsObjectFromWbaJsObject : public ComObject<kesIeJsObjectFromWbaJsObject, kesIDispatchObject>
{
public:
    /** A new IDispatch with one reference over object; null for a null object. */
    static IDispatch* wrap(const std::shared_ptr<WBA::JsObject>& object);

    explicit kesIeJsObjectFromWbaJsObject(std::shared_ptr<WBA::JsObject> object);
    IUnknown* interfaceFor(REFIID riid);

protected:
    DISPID dispIdOfName(const std::wstring& name) override;
    HRESULT invokeMethod(DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result) override;
    HRESULT getProperty(DISPID member, VARIANT* result) override;
    HRESULT putProperty(DISPID member, VARIANT* value) override;

private:
    /** Hands a converted value to the caller's result, or drops it when there is none. */
    static void deliver(VARIANT& value, VARIANT* result);

    std::shared_ptr<WBA::JsObject> object;
    std::map<std::wstring, DISPID> nameToId;
    std::map<DISPID, WBA::JsMemberKind> idToKind;
    std::map<DISPID, std::wstring> idToName;
};
