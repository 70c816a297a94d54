// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPointer>

#include "engine/CefMenuModel.h"

class QMenu;

/** The engine's standard context menu for a target, as a model the handler may empty. */
class EngineMenuModel : public CefMenuModel
{
public:
    explicit EngineMenuModel(QMenu* menu);

    bool Clear() override;
    int GetCount() override;

private:
    QPointer<QMenu> m_menu;
};
