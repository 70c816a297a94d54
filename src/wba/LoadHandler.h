// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace WBA
{

class Browser;
class Frame;

/** Loading of frames; called on the engine's UI thread. */
class LoadHandler
{
public:
    virtual ~LoadHandler() = default;
    /** A frame starts loading. */
    virtual void OnLoadStart(std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame) = 0;
    /** A frame finished loading with a non-negative HTTP status. */
    virtual void OnLoadEnd(std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame, std::int32_t httpStatus) = 0;
    /** A frame failed to load; true when the host handled the failure itself. */
    virtual bool OnLoadError(std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame, std::int32_t errorCode,
        const std::wstring& errorText, const std::wstring& failedUrl)
        = 0;
};

} // namespace WBA
