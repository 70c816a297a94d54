// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <utility>
#include <vector>

/**
 * The XML content of a toast: a small element tree with ordered attributes and text, enough to
 * fill a toast template and read the filled toast back. Value type, any thread.
 */
class ToastXmlDocument
{
public:
    /** One element: its name, attributes in order, its text and its child elements. */
    struct Element
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
        std::vector<Element> children;

        /** The value of the attribute name; null when there is none. */
        std::string* attribute(const std::string& attributeName);
        const std::string* attribute(const std::string& attributeName) const;
    };

    explicit ToastXmlDocument(Element root);

    Element& root();
    const Element& root() const;

    /** The first element named name in document order; null when there is none. */
    Element* firstElement(const std::string& name);
    const Element* firstElement(const std::string& name) const;
    /** Every element named name, in document order. */
    std::vector<Element*> elements(const std::string& name);
    std::vector<const Element*> elements(const std::string& name) const;

    /** The document as XML text, with texts and attribute values escaped. */
    std::string toXml() const;

private:
    Element m_root;
};
