// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QAtomicInteger>
#include <QPointer>
#include <QSharedPointer>

#include "kescl/data/qt/AbstractDownloadFactory.h"

class AbstractDownloadModule;
class AbstractNetworkAccessChief;

/**
 * The one place where the program makes downloads: the downloads plug-in's module makes them, each
 * with the next id of a counter shared by every user. Made by the core services; any thread.
 */
class StandardDownloadFactory : public AbstractDownloadFactory
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandardDownloadFactory)

public:
    using IdCounter = QAtomicInteger<qint64>;

    /** module may be null (no plug-in); it is not owned and may go before the factory. */
    StandardDownloadFactory(AbstractDownloadModule* module, const QSharedPointer<AbstractNetworkAccessChief>& chief,
        const QSharedPointer<IdCounter>& idCounter, QObject* parent = nullptr);
    ~StandardDownloadFactory() override;

    using AbstractDownloadFactory::create;
    /** A new download with the next id, or null once the module is gone or when there is none. */
    std::unique_ptr<AbstractDownload> create(QObject* parent) override;

private:
    // Guarded: the core deletes the module before its users let go of the factory.
    QPointer<AbstractDownloadModule> m_module;
    QSharedPointer<AbstractNetworkAccessChief> m_chief;
    QSharedPointer<IdCounter> m_idCounter;
};
