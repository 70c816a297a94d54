// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDir>
#include <QHash>
#include <QSharedPointer>
#include <QString>

#include "client/rpc/WbaWebUiOrigin.h"
#include "wba/SchemeHandlerFactory.h"

class QMimeDatabase;

/**
 * Serves files of local folders under made-up host names, each folder with an optional fallback
 * folder. Set up on the main thread before the engine starts, then only read on engine threads.
 */
class WbaFsRequestsHandlersFactory : public WBA::SchemeHandlerFactory
{
public:
    WbaFsRequestsHandlersFactory();

    /** Serves folder under host. */
    void add(const QString& host, const QDir& folder);
    /** Files missing in folder are looked up in fallback. */
    void addFallback(const QDir& folder, const QDir& fallback);
    /** Pages of other origins may load documents here but read nothing by script. */
    void setWebUiOrigin(const WbaWebUiOrigin& origin);

    bool CanHandle(const std::wstring& scheme, const std::wstring& url) override;
    std::shared_ptr<WBA::ResourceHandler> Create(
        const std::wstring& scheme, std::shared_ptr<WBA::Request> request) override;

private:
    QHash<QString, QDir> m_hosts;
    QHash<QString, QDir> m_fallbacks;
    QSharedPointer<QMimeDatabase> m_mimeDatabase;
    WbaWebUiOrigin m_webUiOrigin;
};
