// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/ToastXmlDocument.h"

#include "uwpbridge/TextConversion.h"

namespace
{
// Searches depth-first, each parent before its children, so found comes out in document order.
// ElementT lets the const and non-const lookups share this search.
template <typename ElementT>
void collect(ElementT& element, const std::string& name, std::vector<ElementT*>& found, bool firstOnly)
{
    if (element.name == name) {
        found.push_back(&element);
        if (firstOnly) {
            return;
        }
    }
    for (auto& child : element.children) {
        // With firstOnly, once a match turns up inside an earlier child, the later siblings are
        // not searched.
        if (firstOnly && !found.empty()) {
            return;
        }
        collect(child, name, found, firstOnly);
    }
}

// Writes the tree recursively. Names are written as they stand; only attribute values and text are
// escaped.
void write(const ToastXmlDocument::Element& element, std::string& out)
{
    out += '<' + element.name;
    for (const auto& [name, value] : element.attributes) {
        out += ' ' + name + "=\"" + TextConversion::escapeMarkup(value) + '"';
    }
    // An element with neither text nor children closes itself: the template's image writes as
    // <image id="1" src=""/>.
    if (element.text.empty() && element.children.empty()) {
        out += "/>";
        return;
    }
    // The text is always written before the children. A text element with id 1 and text "a<b"
    // writes as <text id="1">a&lt;b</text>.
    out += '>' + TextConversion::escapeMarkup(element.text);
    for (const ToastXmlDocument::Element& child : element.children) {
        write(child, out);
    }
    out += "</" + element.name + '>';
}
} // namespace

std::string* ToastXmlDocument::Element::attribute(const std::string& attributeName)
{
    for (auto& [name, value] : attributes) {
        if (name == attributeName) {
            return &value;
        }
    }
    return nullptr;
}

const std::string* ToastXmlDocument::Element::attribute(const std::string& attributeName) const
{
    // Reuses the non-const lookup; the caller gets the pointer back as const.
    return const_cast<Element*>(this)->attribute(attributeName);
}

ToastXmlDocument::ToastXmlDocument(Element root)
    : m_root(std::move(root))
{
}

ToastXmlDocument::Element& ToastXmlDocument::root()
{
    return m_root;
}

const ToastXmlDocument::Element& ToastXmlDocument::root() const
{
    return m_root;
}

ToastXmlDocument::Element* ToastXmlDocument::firstElement(const std::string& name)
{
    std::vector<Element*> found;
    // A fresh vector each call: with firstOnly the search stops only once found is no longer
    // empty.
    collect(m_root, name, found, true);
    return found.empty() ? nullptr : found.front();
}

const ToastXmlDocument::Element* ToastXmlDocument::firstElement(const std::string& name) const
{
    return const_cast<ToastXmlDocument*>(this)->firstElement(name);
}

std::vector<ToastXmlDocument::Element*> ToastXmlDocument::elements(const std::string& name)
{
    std::vector<Element*> found;
    collect(m_root, name, found, false);
    return found;
}

std::vector<const ToastXmlDocument::Element*> ToastXmlDocument::elements(const std::string& name) const
{
    std::vector<const Element*> found;
    collect(m_root, name, found, false);
    return found;
}

std::string ToastXmlDocument::toXml() const
{
    std::string out;
    write(m_root, out);
    return out;
}
