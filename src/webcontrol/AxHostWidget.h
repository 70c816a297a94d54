// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QWidget>

class AxHostWindow;

/** The Qt widget of an ActiveX host window: passes focus and close requests to its window object. */
class AxHostWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AxHostWidget)

public:
    AxHostWidget(AxHostWindow* owner, QWidget* parent);

    /** The window object has gone; the widget lives on only until it is deleted. */
    void detach();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AxHostWindow* m_owner;
};
