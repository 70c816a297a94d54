// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/JsObject.h"
#include "webcontrol/IDispatch.h"

/**
 * A page's script object as the host sees it: calls and property access go to the page through
 * its IDispatch, which this object keeps a reference to. No members are listed, no exception kept.
 */
class kesWbaJsObjectFromIeJsObject : public WBA::JsObject
{
public:
    /** Keeps a reference to dispatch, which must not be null. */
    explicit kesWbaJsObjectFromIeJsObject(IDispatch* dispatch);
    ~kesWbaJsObjectFromIeJsObject() override;
    kesWbaJsObjectFromIeJsObject(const kesWbaJsObjectFromIeJsObject&) = delete;
    kesWbaJsObjectFromIeJsObject& operator=(const kesWbaJsObjectFromIeJsObject&) = delete;

    /** The page object, without a new reference. */
    IDispatch* dispatch() const;

    void GetMembers(std::map<std::wstring, WBA::JsMemberKind>& members) override;
    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override;
    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override;
    bool SetProperty(const std::wstring& name, const WBA::JsVariant& value) override;
    WBA::JsContext* GetContext() override;
    std::shared_ptr<WBA::JsException> GetLastException() override;

private:
    IDispatch* m_dispatch;
};
