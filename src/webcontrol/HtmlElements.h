// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComTypes.h"

// Interfaces that a page element offers according to its kind. A host asks for them only to tell
// the kinds apart, so their members are not declared here.
constexpr IID IID_IHTMLInputTextElement
    = {0x3050F2A6, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
constexpr IID IID_IHTMLTextAreaElement = {0x3050F2AA, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
