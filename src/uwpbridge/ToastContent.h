// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <optional>

#include "uwpbridge/ToastXmlDocument.h"

struct UiNotificationViewInfo;

/**
 * The XML of a toast: the template the toast manager hands out and its filling from a view record.
 * Pure functions, any thread.
 */
class ToastContent
{
public:
    /** The templates the toast manager knows, by their numbers. */
    enum ToastTemplateType
    {
        ToastImageAndText04 = 3,
    };

    /** A fresh copy of a template's content: an image and three empty text lines. */
    static std::optional<ToastXmlDocument> templateContent(int templateType);

    /**
     * Fills templateXml from info: the image source, a long duration when the hint is above 14
     * seconds, the title and the text in the first two text elements. Null when the image or its
     * source is missing, or when there are fewer than two text elements.
     */
    static std::optional<ToastXmlDocument> fill(ToastXmlDocument templateXml, const UiNotificationViewInfo& info);
};
