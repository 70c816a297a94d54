// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineMenuModel.h"

#include <QMenu>

EngineMenuModel::EngineMenuModel(QMenu* menu)
    : m_menu(menu)
{
}

bool EngineMenuModel::Clear()
{
    if (m_menu) {
        m_menu->clear();
    }
    return true;
}

// Counts only visible entries that are not separators, so three actions with one hidden and one
// separator give 1; a deleted menu gives 0.
int EngineMenuModel::GetCount()
{
    if (!m_menu) {
        return 0;
    }
    int count = 0;
    for (const QAction* action : m_menu->actions()) {
        if (action->isVisible() && !action->isSeparator()) {
            ++count;
        }
    }
    return count;
}
