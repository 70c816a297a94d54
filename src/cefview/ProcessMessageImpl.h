// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefProcessMessage.h"
#include "wba/ProcessMessage.h"

namespace WBA
{

/** A host's view of one engine process message. */
class ProcessMessageImpl : public ProcessMessage
{
public:
    explicit ProcessMessageImpl(CefRefPtr<CefProcessMessage> message);

    std::wstring GetName() override;
    std::vector<JsValue> GetArguments() override;
    bool SetArguments(const std::vector<JsValue>& arguments) override;

    CefRefPtr<CefProcessMessage> message() const;

private:
    CefRefPtr<CefProcessMessage> m_message;
};

} // namespace WBA
