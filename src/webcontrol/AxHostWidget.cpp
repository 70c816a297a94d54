// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/AxHostWidget.h"

#include <QCloseEvent>

#include "webcontrol/AxHostWindow.h"

AxHostWidget::AxHostWidget(AxHostWindow* owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(owner)
{
}

void AxHostWidget::detach()
{
    m_owner = nullptr;
}

void AxHostWidget::focusInEvent(QFocusEvent* event)
{
    if (m_owner) {
        m_owner->widgetFocused();
        return;
    }
    QWidget::focusInEvent(event);
}

void AxHostWidget::closeEvent(QCloseEvent* event)
{
    // Closing a host window destroys it, and the control with it.
    event->accept();
    if (m_owner) {
        m_owner->widgetClosed();
    }
}
