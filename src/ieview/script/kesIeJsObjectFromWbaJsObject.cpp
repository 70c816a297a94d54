// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/script/kesIeJsObjectFromWbaJsObject.h"

#include "ieview/script/kesIeJsConversions.h"
#include "wba/JsObject.h"
#include "wba/JsVariant.h"

IDispatch* kesIeJsObjectFromWbaJsObject::wrap(const std::shared_ptr<WBA::JsObject>& object)
{
    // A null host object gives a null IDispatch.
    if (!object) {
        return nullptr;
    }
    return create(nullptr, object);
}

kesIeJsObjectFromWbaJsObject::kesIeJsObjectFromWbaJsObject(std::shared_ptr<WBA::JsObject> object)
    : object(std::move(object))
{
    // The members are read once. A member the host adds later gets no id and is unknown to
    // GetIDsOfNames.
    std::map<std::wstring, WBA::JsMemberKind> members;
    this->object->GetMembers(members);
    // Ids start at 1, which keeps clear of DISPID_VALUE (0), and follow the map's name order.
    // Example: members "b" and "a" give a→1 and b→2.
    DISPID next = 1;
    for (const auto& [name, kind] : members) {
        nameToId[name] = next;
        idToKind[next] = kind;
        idToName[next] = name;
        ++next;
    }
}

IUnknown* kesIeJsObjectFromWbaJsObject::interfaceFor(REFIID riid)
{
    // Only IUnknown and IDispatch are answered; any other interface gives null.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        return static_cast<IDispatch*>(this);
    }
    return nullptr;
}

DISPID kesIeJsObjectFromWbaJsObject::dispIdOfName(const std::wstring& name)
{
    const auto found = nameToId.find(name);
    return found == nameToId.end() ? DISPID_UNKNOWN : found->second;
}

HRESULT kesIeJsObjectFromWbaJsObject::invokeMethod(
    DISPID member, const std::vector<VARIANT*>& arguments, VARIANT* result)
{
    // Only the id is checked, not its kind, so a property's id can also be called as a function.
    const auto name = idToName.find(member);
    if (name == idToName.end()) {
        return E_INVALIDARG;
    }
    std::vector<WBA::JsVariant> converted(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // One argument with no host form fails the whole call before the host object is reached.
        if (!kesIeJsConversions::jsVariantFromVariant(*arguments[i], converted[i])) {
            return E_INVALIDARG;
        }
    }
    WBA::JsVariant answer;
    if (!object->CallFunction(name->second, converted, answer)) {
        return E_FAIL;
    }
    // Every path of the conversion initialises value, so on failure it is VT_EMPTY and needs no
    // clearing.
    VARIANT value;
    if (!kesIeJsConversions::variantFromJsVariantForPage(answer, value)) {
        return E_INVALIDARG;
    }
    deliver(value, result);
    return S_OK;
}

HRESULT kesIeJsObjectFromWbaJsObject::getProperty(DISPID member, VARIANT* result)
{
    const auto kind = idToKind.find(member);
    // Reading needs a member listed as a property; a method's id is refused.
    if (kind == idToKind.end() || kind->second != WBA::JsMemberKind::Property) {
        return E_INVALIDARG;
    }
    WBA::JsVariant answer;
    // idToName has every id that idToKind has, since the constructor fills both together.
    if (!object->GetProperty(idToName[member], answer)) {
        return E_FAIL;
    }
    VARIANT value;
    if (!kesIeJsConversions::variantFromJsVariantForPage(answer, value)) {
        return E_INVALIDARG;
    }
    deliver(value, result);
    return S_OK;
}

HRESULT kesIeJsObjectFromWbaJsObject::putProperty(DISPID member, VARIANT* value)
{
    const auto kind = idToKind.find(member);
    // A null value is refused as well as a member that is not a property.
    if (kind == idToKind.end() || kind->second != WBA::JsMemberKind::Property || !value) {
        return E_INVALIDARG;
    }
    WBA::JsVariant converted;
    if (!kesIeJsConversions::jsVariantFromVariant(*value, converted)) {
        return E_INVALIDARG;
    }
    // The page's write is done whatever the host answers; a script has no use for its verdict.
    object->SetProperty(idToName[member], converted);
    return S_OK;
}

void kesIeJsObjectFromWbaJsObject::deliver(VARIANT& value, VARIANT* result)
{
    if (!result) {
        // With nowhere to deliver it, the value is cleared so its text or reference is released.
        VariantClear(&value);
        return;
    }
    // The old result is cleared first so its contents are released. value's ownership then moves
    // into result by a shallow copy, and value is not cleared afterwards.
    VariantClear(result);
    *result = value;
}
