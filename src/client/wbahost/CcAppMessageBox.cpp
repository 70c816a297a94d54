// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppMessageBox.h"

#include <cstdio>

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace
{
// Boxes run one inside another's loop: all of them are closed at the end.
QList<QPointer<QMessageBox>> s_open;
bool s_ending = false;

int run(QMessageBox& box)
{
    s_open.append(&box);
    const int result = box.exec();
    s_open.removeAll(&box);
    return result;
}
} // namespace

int CcAppMessageBox::exec(QMessageBox& box)
{
    if (s_ending) {
        return 0;
    }
    const QByteArray mode = qgetenv("TAVDESK_TEST_MESSAGE_BOXES");
    if (mode.isEmpty()) {
        return run(box);
    }
    const QByteArray line = QStringLiteral("TAVDESK_MESSAGE_BOX\t%1\t%2\t%3\n")
                                .arg(box.windowTitle(), QString::number(box.icon()), box.text())
                                .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    if (mode != "open") {
        // The box is really shown and runs its own loop; the test only plays the user closing it.
        QTimer::singleShot(0, &box, [&box]() { box.done(0); });
    }
    return run(box);
}

void CcAppMessageBox::closeAllForEnd()
{
    s_ending = true;
    const QList<QPointer<QMessageBox>> open = s_open;
    for (const QPointer<QMessageBox>& box : open) {
        if (box) {
            box->reject();
        }
    }
}
