// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppRunStats.h"

#include <QSet>
#include <QVector>

#include "client/settings/AppInfo.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "corelink/AbstractDownloadsPack.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"

CcAppRunStats::CcAppRunStats(const QSharedPointer<AbstractDownloadFactory>& factory, QObject* parent)
    : AbstractCcAppRunStats(parent)
    , m_factory(factory)
    , m_pack(new AbstractDownloadsPack(0, this))
{
    connect(m_pack, &AbstractDownloadsPack::running, this, &CcAppRunStats::onDownloadsRunning);
}

CcAppRunStats::~CcAppRunStats() = default;

QUrl CcAppRunStats::reportUrl(const QString& state)
{
    const QString address = serviceBaseUrl() + QStringLiteral("/desktop_init/win_run_states?") + serverGetParameters()
        + QStringLiteral("&state=") + QString::fromUtf8(QUrl::toPercentEncoding(state));
    return QUrl(address, QUrl::TolerantMode);
}

void CcAppRunStats::report(const QString& state)
{
    onRunStateChanged(state);
}

void CcAppRunStats::onRunStateChanged(const QString& state)
{
    if (!m_factory) {
        return;
    }
    const AbstractDownloadsPack::DownloadPtr download = AbstractDownloadsPack::makeDownloadPtr(m_factory->create(this));
    if (!download) {
        return;
    }
    AbstractDownloadPersistentInfo info;
    info.url = reportUrl(state);
    download->setInfo(info);
    // The pack hands its own settings to what it holds: they must be the ones the download was
    // made with, the program's user agent first.
    m_pack->setNetworkSettings(download->networkSettings());
    m_pack->addDownload(download);
    download->doCommand(AbstractDownloadCommand::Start);
}

void CcAppRunStats::onDownloadsRunning(bool isRunning)
{
    // The ended downloads are still inside their own running(false): they go from the event loop.
    // The shutdown holder hears at once that nothing runs any more.
    if (!isRunning) {
        QMetaObject::invokeMethod(this, &CcAppRunStats::releaseEndedDownloads, Qt::QueuedConnection);
    }
    emit running(isRunning);
}

void CcAppRunStats::releaseEndedDownloads()
{
    // A report sent in the meantime keeps running and stays.
    const QSet<qint64> running = m_pack->runningDownloadsIds();
    QVector<qint64> ended;
    const QVector<qint64> ids = m_pack->downloadsIds();
    for (const qint64 id : ids) {
        if (!running.contains(id)) {
            ended.append(id);
        }
    }
    if (!ended.isEmpty()) {
        m_pack->removeDownloads(ended);
    }
}
