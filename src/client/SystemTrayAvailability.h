// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/**
 * Whether the desktop has a notification area that can bring a hidden window back, kept up to
 * date as a tray appears or goes (on X11, where Qt tells it). Main thread.
 */
class SystemTrayAvailability : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTrayAvailability)

public:
    explicit SystemTrayAvailability(QObject* parent = nullptr);
    ~SystemTrayAvailability() override;

    bool isAvailable() const;

signals:
    void availabilityChanged(bool available);

private slots:
    void recheck();

private:
    bool m_available = false;
};
