// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefTypes.h"

/** The parts of a URL as CefParseURL gives them and CefCreateURL takes them. */
struct CefURLParts
{
    CefString spec;
    CefString scheme;
    CefString username;
    CefString password;
    CefString host;
    CefString port;
    CefString origin;
    /** With its leading slash. */
    CefString path;
    /** Without the question mark. */
    CefString query;
};
