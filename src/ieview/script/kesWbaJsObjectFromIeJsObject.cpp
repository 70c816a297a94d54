// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/script/kesWbaJsObjectFromIeJsObject.h"

#include "ieview/script/kesIeDispatchCalls.h"
#include "ieview/script/kesIeJsConversions.h"
#include "wba/JsVariant.h"

namespace
{
/** Clears the variants it holds when it goes, so that no early return leaks a text or a reference. */
class VariantList
{
public:
    // Clears each VARIANT the list still holds.
    ~VariantList()
    {
        for (VARIANT& value : values) {
            VariantClear(&value);
        }
    }
    std::vector<VARIANT> values;
};

class ResultVariant
{
public:
    ResultVariant()
    {
        // Initialised so that clearing a result the call never wrote is harmless.
        VariantInit(&value);
    }
    ~ResultVariant()
    {
        VariantClear(&value);
    }
    VARIANT value;
};
} // namespace

kesWbaJsObjectFromIeJsObject::kesWbaJsObjectFromIeJsObject(IDispatch* dispatch)
    : m_dispatch(dispatch)
{
    // There is no null check; the constructor relies on a non-null dispatch.
    m_dispatch->AddRef();
}

kesWbaJsObjectFromIeJsObject::~kesWbaJsObjectFromIeJsObject()
{
    m_dispatch->Release();
}

IDispatch* kesWbaJsObjectFromIeJsObject::dispatch() const
{
    // The caller must AddRef to keep the pointer beyond this object's life.
    return m_dispatch;
}

// Leaves members as they are.
void kesWbaJsObjectFromIeJsObject::GetMembers(std::map<std::wstring, WBA::JsMemberKind>& /*members*/)
{
}

bool kesWbaJsObjectFromIeJsObject::CallFunction(
    const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result)
{
    VariantList converted;
    converted.values.reserve(arguments.size());
    for (const WBA::JsVariant& argument : arguments) {
        // Only the plain value of an argument crosses; objects and arrays pass as their empty value.
        converted.values.emplace_back();
        if (!kesIeJsConversions::variantFromJsValue(argument.value, converted.values.back())) {
            // Arguments converted so far are freed by converted's destructor.
            return false;
        }
    }
    ResultVariant answer;
    // callByName puts the arguments in reverse order itself, so they are passed first argument
    // first.
    if (FAILED(kesIeDispatchCalls::callByName(m_dispatch, name, converted.values, &answer.value))) {
        return false;
    }
    // A page object in the answer gets its own reference from the host-side wrapper. ResultVariant
    // then releases the VARIANT's reference.
    return kesIeJsConversions::jsVariantFromVariant(answer.value, result);
}

bool kesWbaJsObjectFromIeJsObject::GetProperty(const std::wstring& name, WBA::JsVariant& value)
{
    ResultVariant answer;
    if (FAILED(kesIeDispatchCalls::getPropertyByName(m_dispatch, name, &answer.value))) {
        return false;
    }
    return kesIeJsConversions::jsVariantFromVariant(answer.value, value);
}

bool kesWbaJsObjectFromIeJsObject::SetProperty(const std::wstring& name, const WBA::JsVariant& value)
{
    ResultVariant converted;
    // A host object cannot be sent to the page, so SetProperty fails without calling the page.
    if (!kesIeJsConversions::variantFromJsVariantForPageObject(value, converted.value)) {
        return false;
    }
    // putPropertyByName copies the value shallowly, so converted still owns it and clears it
    // afterwards.
    return SUCCEEDED(kesIeDispatchCalls::putPropertyByName(m_dispatch, name, converted.value));
}

WBA::JsContext* kesWbaJsObjectFromIeJsObject::GetContext()
{
    // Returns null.
    return nullptr;
}

std::shared_ptr<WBA::JsException> kesWbaJsObjectFromIeJsObject::GetLastException()
{
    // Returns null.
    return nullptr;
}
