// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaRpcUtils.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

#include "client/rpc/RPCPendingResult.h"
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
    , m_launcher(AbstractUrlLauncher::create())
{
}

CcAppWbaRpcUtils::~CcAppWbaRpcUtils()
{
    // First of all: answers still due would come on the launcher's thread and reach this object.
    m_launcher.reset();
}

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
    // call comes on a thread that serves the page, so the desktop's answer is not waited for: the
    // page's reply goes out when the launcher's answer comes.
    const bool mailto = scheme == kMailto;
    const auto pending = std::make_shared<RPCPendingResult>();
    const bool started = m_launcher && m_launcher->open(url, [this, pending, mailto](bool opened) {
        if (!opened && mailto) {
            tellNoMailClient();
        }
        Value answer = opened;
        setResult(answer);
        pending->finish(true, answer);
    });
    if (!started) {
        if (mailto) {
            tellNoMailClient();
        }
        result = false;
        setResult(result);
        return true;
    }
    result = RPCPendingResult::wrap(pending);
    return true;
}

void CcAppWbaRpcUtils::tellNoMailClient()
{
    QMetaObject::invokeMethod(this, &showNoMailClientBox, Qt::QueuedConnection);
}
