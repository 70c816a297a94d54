// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/ToastNotification.h"

#include "uwpbridge/ToastXmlDocument.h"

std::optional<ToastNotification> ToastNotification::fromXml(const ToastXmlDocument& xml)
{
    // The first two text elements in document order become summary and body; any later one, such
    // as the template's third, is ignored.
    const std::vector<const ToastXmlDocument::Element*> texts = xml.elements("text");
    if (texts.size() < 2) {
        return std::nullopt;
    }
    ToastNotification toast;
    toast.summary = texts[0]->text;
    toast.body = texts[1]->text;
    const ToastXmlDocument::Element* root = xml.firstElement("toast");
    const std::string* duration = root ? root->attribute("duration") : nullptr;
    // Only duration="long" gives 25000 ms; a missing or other value keeps the server default of
    // -1.
    if (duration && *duration == "long") {
        toast.expireTimeoutMs = kLongDurationMs;
    }
    return toast;
}
