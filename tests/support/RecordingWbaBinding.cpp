// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/RecordingWbaBinding.h"

#include "client/wbahost/WbaEntryLibrary.h"

RecordingWbaBinding::RecordingWbaBinding() = default;

RecordingWbaBinding::~RecordingWbaBinding() = default;

bool RecordingWbaBinding::load()
{
    return m_recorder.load();
}

bool RecordingWbaBinding::bind()
{
    // Each bind makes a new entry library from the recorder library's path and drops the reference
    // to any earlier one.
    m_holder = std::make_shared<WbaEntryLibrary>(WbaRecorderLibrary::path());
    if (!loadWbaEntry(*m_holder)) {
        // Clears the player so a failed bind never leaves the player of an earlier engine.
        m_player = nullptr;
        return false;
    }
    // A null player from the recorder makes bind() fail.
    m_player = m_recorder.player(m_holder->entry());
    return m_player != nullptr;
}

void RecordingWbaBinding::release()
{
    // The player is cleared before the holder goes, so player() never returns one for a released
    // engine.
    m_player = nullptr;
    m_holder.reset();
}

const std::shared_ptr<WbaEntryLibrary>& RecordingWbaBinding::holder() const
{
    return m_holder;
}

AbstractWbaPlayer* RecordingWbaBinding::player() const
{
    return m_player;
}
