// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace WBA
{

class JsObject;
struct JsVariant;

/**
 * The object-path rule of page function calls: the path is a chain of property names split at
 * every "." and followed from the page's global object; the last object is this for the call.
 */
class JsObjectPath
{
public:
    /** The property names of path in order: none for an empty path; an empty piece between dots counts. */
    static std::vector<std::wstring> split(const std::wstring& path);
    /** Follows path from root into target; false as soon as a property is missing or is not an object. */
    static bool resolve(
        const std::shared_ptr<JsObject>& root, const std::wstring& path, std::shared_ptr<JsObject>& target);
    /** Resolves path, then calls functionName on the last object; false when either step fails. */
    static bool call(const std::shared_ptr<JsObject>& root, const std::wstring& path, const std::wstring& functionName,
        const std::vector<JsVariant>& arguments, JsVariant& result);
};

} // namespace WBA
