// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaRpcUtils.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

#include "client/settings/AppInfo.h"
#include "client/wbahost/CcAppMessageBox.h"
#include "platform/AbstractUrlLauncher.h"

namespace
{
const QString kMailto = QStringLiteral("mailto");

void showNoMailClientBox()
{
    QMessageBox box(QMessageBox::Information, productName(),
        CcAppWbaRpcUtils::tr("There were no associated email clients found on your PC."), QMessageBox::Ok,
        QApplication::activeWindow());
    CcAppMessageBox::exec(box);
}
} // namespace

CcAppWbaRpcUtils::CcAppWbaRpcUtils(QObject* parent)
    : RPCObjectT<CcAppWbaRpcUtils>(parent)
{
}

CcAppWbaRpcUtils::~CcAppWbaRpcUtils() = default;

bool CcAppWbaRpcUtils::openUrlInBrowser(Value arguments, Value& result)
{
    const QVariantList list = argumentList(arguments);
    if (list.size() != 1) {
        return false;
    }
    const QUrl url(list.at(0).toString());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != kMailto)) {
        return false;
    }
    // Qt's own opening counts a started launcher as opened, even one that finds no handler. The
    // call comes on a thread that serves the page, so the desktop's answer is not waited for: a
    // missing mail client is told to the user once it is known.
    const std::unique_ptr<AbstractUrlLauncher> launcher = AbstractUrlLauncher::create();
    AbstractUrlLauncher::Outcome outcome;
    if (scheme == kMailto) {
        outcome = [](bool handled) {
            // The box belongs on the main thread and is not waited for.
            auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
            if (!handled && application) {
                QMetaObject::invokeMethod(application, &showNoMailClientBox, Qt::QueuedConnection);
            }
        };
    }
    const bool started = launcher && launcher->open(url, outcome);
    if (!started && outcome) {
        outcome(false);
    }
    result = started;
    setResult(result);
    return true;
}
