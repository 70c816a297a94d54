// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppMessageBox.h"

#include <cstdio>

#include <QMessageBox>
#include <QTimer>

int CcAppMessageBox::exec(QMessageBox& box)
{
    if (qEnvironmentVariableIsEmpty("TAVDESK_TEST_MESSAGE_BOXES")) {
        return box.exec();
    }
    const QByteArray line = QStringLiteral("TAVDESK_MESSAGE_BOX\t%1\t%2\t%3\n")
                                .arg(box.windowTitle(), QString::number(box.icon()), box.text())
                                .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // The box is really shown and runs its own loop; the test only plays the user closing it.
    QTimer::singleShot(0, &box, [&box]() { box.done(0); });
    return box.exec();
}
