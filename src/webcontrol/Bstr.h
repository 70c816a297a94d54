// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComTypes.h"

// A BSTR is a UTF-16 text with its byte length stored in the 32 bits before the first character
// and two zero bytes after the last; it may hold zeros of its own. A null BSTR is the empty text.
using BSTR = OLECHAR*;

/** A new BSTR holding the zero-terminated text; null for a null text or when memory runs out. */
WEBCONTROL_EXPORT BSTR SysAllocString(const OLECHAR* text);
/** A new BSTR of length characters, copied from text when it is not null (else left zero). */
WEBCONTROL_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
/** A new BSTR of length bytes, copied from bytes when they are not null (else left zero). */
WEBCONTROL_EXPORT BSTR SysAllocStringByteLen(const char* bytes, UINT length);
/** Frees a BSTR; null is allowed. */
WEBCONTROL_EXPORT void SysFreeString(BSTR text);
/** The length in characters (0 for null). */
WEBCONTROL_EXPORT UINT SysStringLen(BSTR text);
/** The length in bytes (0 for null). */
WEBCONTROL_EXPORT UINT SysStringByteLen(BSTR text);
