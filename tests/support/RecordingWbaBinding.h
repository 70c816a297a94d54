// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "support/wba/WbaRecorderLibrary.h"

class AbstractWbaPlayer;
class WbaEntryLibrary;

/**
 * The recording adapter bound through tavdesk's own adapter binding, as the program binds cefview:
 * load() once per test run, bind() for a fresh engine per test, then player() drives and inspects it.
 */
class RecordingWbaBinding
{
public:
    RecordingWbaBinding();
    ~RecordingWbaBinding();
    RecordingWbaBinding(const RecordingWbaBinding&) = delete;
    RecordingWbaBinding& operator=(const RecordingWbaBinding&) = delete;

    /** Loads the recording adapter's library; false when it cannot be loaded. */
    bool load();
    /** Binds a fresh engine; false when the binding or its player is missing. */
    bool bind();
    /** Lets the bound engine go (the library stays loaded). */
    void release();

    const std::shared_ptr<WbaEntryLibrary>& holder() const;
    AbstractWbaPlayer* player() const;

private:
    WbaRecorderLibrary m_recorder;
    std::shared_ptr<WbaEntryLibrary> m_holder;
    AbstractWbaPlayer* m_player = nullptr;
};
