// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** Window features a page asked for when it opened a popup. */
struct CefPopupFeatures
{
    int x = 0;
    bool xSet = false;
    int y = 0;
    bool ySet = false;
    int width = 0;
    bool widthSet = false;
    int height = 0;
    bool heightSet = false;
};
