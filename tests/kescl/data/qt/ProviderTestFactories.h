// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QSharedPointer>

#include "kescl/data/qt/AbstractDownloadFactory.h"

class AbstractDownloadModule;
class FakeDownload;
class NetworkAccessChief;

/** The program's download factory over the real downloads plug-in of the build; main thread. */
class FetchcoreTestFactory
{
public:
    /** Without the plug-in when withPlugin is false: it makes no download. chief defaults to a plain one. */
    explicit FetchcoreTestFactory(bool withPlugin = true, const QSharedPointer<NetworkAccessChief>& chief = {});
    ~FetchcoreTestFactory();
    FetchcoreTestFactory(const FetchcoreTestFactory&) = delete;
    FetchcoreTestFactory& operator=(const FetchcoreTestFactory&) = delete;

    QSharedPointer<AbstractDownloadFactory> factory() const;
    bool hasModule() const;

private:
    std::unique_ptr<AbstractDownloadModule> m_module;
    QSharedPointer<NetworkAccessChief> m_chief;
    QSharedPointer<AbstractDownloadFactory> m_factory;
};

/** Makes downloads that the test drives and keeps a guarded list of them. */
class FakeDownloadFactory : public AbstractDownloadFactory
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeDownloadFactory)

public:
    FakeDownloadFactory();
    ~FakeDownloadFactory() override;

    using AbstractDownloadFactory::create;
    std::unique_ptr<AbstractDownload> create(QObject* parent) override;

    QList<QPointer<FakeDownload>> made;
    /** The user agent every new download starts with. */
    QString userAgent = QStringLiteral("Tavora/test");
};
