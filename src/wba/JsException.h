// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

namespace WBA
{

/** A script exception thrown by a page function called through JsObject::CallFunction. */
class JsException
{
public:
    virtual ~JsException() = default;
    /** First column of the failing code. */
    virtual std::int32_t GetStartColumn() = 0;
    /** Last column of the failing code. */
    virtual std::int32_t GetEndColumn() = 0;
    /** Start position in the script. */
    virtual std::int32_t GetStartPosition() = 0;
    /** End position in the script. */
    virtual std::int32_t GetEndPosition() = 0;
    /** Line number of the failing code. */
    virtual std::int32_t GetLineNumber() = 0;
    /** The exception's message. */
    virtual std::wstring GetMessage() = 0;
    /** Name of the script resource. */
    virtual std::wstring GetScriptResourceName() = 0;
    /** Text of the failing source line. */
    virtual std::wstring GetSourceLine() = 0;
};

} // namespace WBA
