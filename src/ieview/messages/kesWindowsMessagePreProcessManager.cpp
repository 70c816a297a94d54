// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/messages/kesWindowsMessagePreProcessManager.h"

#include "ieview/messages/kesLockableAutolock.h"
#include "ieview/messages/linux/NativeMessage.h"

void kesWindowsMessagePreProcessManager::addPreProcessor(
    WBA::NativeWindow window, kesWindowsMessagePreProcessor* preProcessor)
{
    const auto scopedLock = makeScopedLock();
    // Assigning through operator[] replaces any earlier pre-processor of the same window. The map
    // keeps only the raw pointer and never deletes it.
    m_preProcessors[window] = preProcessor;
}

void kesWindowsMessagePreProcessManager::removePreProcessor(WBA::NativeWindow window)
{
    const auto scopedLock = makeScopedLock();
    m_preProcessors.erase(window);
}

bool kesWindowsMessagePreProcessManager::preProcessMessage(void* nativeMessage)
{
    if (!nativeMessage) {
        return false;
    }
    const WBA::NativeWindow window = NativeMessage::windowOf(nativeMessage);
    kesWindowsMessagePreProcessor* preProcessor = nullptr;
    {
        // The lock covers only the lookup and is released before the call out. A pre-processor may
        // then add or remove entries without deadlocking on the non-recursive mutex.
        const auto scopedLock = makeScopedLock();
        const auto entry = m_preProcessors.find(window);
        if (entry == m_preProcessors.end()) {
            return false;
        }
        preProcessor = entry->second;
    }
    // A null entry counts as not consumed.
    const bool consumed = preProcessor && preProcessor->preProcessMessage(nativeMessage);
    // The entry is removed only after its pre-processor has seen the destroy event.
    if (NativeMessage::isDestroy(nativeMessage)) {
        removePreProcessor(window);
    }
    return consumed;
}
