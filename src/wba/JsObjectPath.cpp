// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "wba/JsObjectPath.h"

#include "wba/JsObject.h"
#include "wba/JsVariant.h"

namespace WBA
{

// Example: "a..b" gives "a", "", "b", and "a." gives "a", "", because a trailing dot leaves the
// search start at the end and substr there is empty.
std::vector<std::wstring> JsObjectPath::split(const std::wstring& path)
{
    std::vector<std::wstring> pieces;
    // Without this early return an empty path would yield one empty piece and resolve would look
    // up a property with an empty name.
    if (path.empty()) {
        return pieces;
    }
    std::wstring::size_type start = 0;
    for (;;) {
        const auto dot = path.find(L'.', start);
        if (dot == std::wstring::npos) {
            pieces.push_back(path.substr(start));
            return pieces;
        }
        pieces.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
}

bool JsObjectPath::resolve(
    const std::shared_ptr<JsObject>& root, const std::wstring& path, std::shared_ptr<JsObject>& target)
{
    std::shared_ptr<JsObject> current = root;
    if (!current) {
        return false;
    }
    // An empty path gives no pieces, so target becomes root itself.
    for (const auto& piece : split(path)) {
        JsVariant property;
        // A present property that is not an object, or an object variant with a null pointer, ends
        // the walk too.
        if (!current->GetProperty(piece, property) || property.kind != JsVariantKind::Object || !property.object) {
            return false;
        }
        current = property.object;
    }
    // Target is written only on success; on any failure it keeps its old value.
    target = current;
    return true;
}

bool JsObjectPath::call(const std::shared_ptr<JsObject>& root, const std::wstring& path,
    const std::wstring& functionName, const std::vector<JsVariant>& arguments, JsVariant& result)
{
    std::shared_ptr<JsObject> self;
    if (!resolve(root, path, self)) {
        return false;
    }
    // When resolve fails, CallFunction never runs and result is left as it was.
    return self->CallFunction(functionName, arguments, result);
}

} // namespace WBA
