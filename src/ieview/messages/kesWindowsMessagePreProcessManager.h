// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>

#include "ieview/messages/kesThreadSafe3.h"
#include "ieview/messages/kesWindowsMessagePreProcessor.h"
#include "wba/WindowHandle.h"

/**
 * The message pre-processing table: the pre-processor of each window where a control takes
 * keyboard input. Made by the entry's Initialize; the pre-processors belong to the browser host
 * windows, which add and remove themselves. Guarded by its mutex, never held during a call out.
 */
class kesWindowsMessagePreProcessManager : public kesWindowsMessagePreProcessor, public kesThreadSafe3
{
public:
    /** The window's message goes to the pre-processor of its window (an existing entry is replaced). */
    void addPreProcessor(WBA::NativeWindow window, kesWindowsMessagePreProcessor* preProcessor);
    void removePreProcessor(WBA::NativeWindow window);

    /** Offers the message to its window's pre-processor; a destroyed window's entry goes after it. */
    bool preProcessMessage(void* nativeMessage) override;

private:
    std::map<WBA::NativeWindow, kesWindowsMessagePreProcessor*> m_preProcessors;
};
