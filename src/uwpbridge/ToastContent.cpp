// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/ToastContent.h"

#include "kescl/notifications/UiNotificationViewInfo.h"
#include "uwpbridge/TextConversion.h"

namespace
{
// Notifications that ask for more than this stay up for the long duration.
constexpr int kLongDurationAboveSeconds = 14;
// The view record's image is not shown: the source points at nothing in particular.
constexpr char kImageSource[] = "file:///";

ToastXmlDocument::Element element(const char* name, std::vector<std::pair<std::string, std::string>> attributes,
    std::vector<ToastXmlDocument::Element> children = {})
{
    return ToastXmlDocument::Element {name, std::move(attributes), {}, std::move(children)};
}
} // namespace

std::optional<ToastXmlDocument> ToastContent::templateContent(int templateType)
{
    if (templateType != ToastImageAndText04) {
        return std::nullopt;
    }
    auto binding = element("binding", {{"template", "ToastImageAndText04"}},
        {element("image", {{"id", "1"}, {"src", ""}}), element("text", {{"id", "1"}}), element("text", {{"id", "2"}}),
            element("text", {{"id", "3"}})});
    return ToastXmlDocument(element("toast", {}, {element("visual", {}, {std::move(binding)})}));
}

std::optional<ToastXmlDocument> ToastContent::fill(ToastXmlDocument templateXml, const UiNotificationViewInfo& info)
{
    ToastXmlDocument::Element* image = templateXml.firstElement("image");
    std::string* source = image ? image->attribute("src") : nullptr;
    if (!source) {
        return std::nullopt;
    }
    *source += kImageSource;

    if (info.timeoutHintInSeconds > kLongDurationAboveSeconds) {
        // A toast without the long duration is still a toast: a missing element is no failure.
        if (ToastXmlDocument::Element* toast = templateXml.firstElement("toast")) {
            if (std::string* duration = toast->attribute("duration")) {
                *duration = "long";
            } else {
                toast->attributes.emplace_back("duration", "long");
            }
        }
    }

    const std::vector<ToastXmlDocument::Element*> texts = templateXml.elements("text");
    if (texts.size() < 2) {
        return std::nullopt;
    }
    texts[0]->text += TextConversion::validUtf8(info.title);
    texts[1]->text += TextConversion::validUtf8(info.text);
    return templateXml;
}
