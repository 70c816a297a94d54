// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefV8Exception.h"
#include "wba/JsException.h"

namespace WBA
{

/** A host's view of an exception a page function threw. */
class JsExceptionImpl : public JsException
{
public:
    explicit JsExceptionImpl(CefRefPtr<CefV8Exception> exception);

    std::int32_t GetStartColumn() override;
    std::int32_t GetEndColumn() override;
    std::int32_t GetStartPosition() override;
    std::int32_t GetEndPosition() override;
    std::int32_t GetLineNumber() override;
    std::wstring GetMessage() override;
    std::wstring GetScriptResourceName() override;
    std::wstring GetSourceLine() override;

private:
    CefRefPtr<CefV8Exception> m_exception;
};

} // namespace WBA
