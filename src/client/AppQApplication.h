// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QApplication>

/** tavdesk's application object; QApplication's behaviour, made once by main. */
class AppQApplication : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppQApplication)

public:
    AppQApplication(int& argc, char** argv);
    ~AppQApplication() override;
};
