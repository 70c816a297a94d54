// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>
#include <QString>
#include <QUrl>

class RPCObject;
class WBAResourceHandlerMgr;
class WbaSchemeHandlerFactoriesManager;

namespace WBA
{
class Entry;
}

/**
 * Registers the web UI's scheme with the engine and serves its "api" host: the factories of the
 * scheme and the manager of the page's calls. Made on the main thread before the engine starts.
 */
class WbaQcjModule
{
public:
    /** Registers scheme with entry (when there is one); calls reach root; logEnabled writes the call log. */
    WbaQcjModule(WBA::Entry* entry, const QSharedPointer<RPCObject>& root, const QString& scheme, bool logEnabled);
    ~WbaQcjModule();
    WbaQcjModule(const WbaQcjModule&) = delete;
    WbaQcjModule& operator=(const WbaQcjModule&) = delete;

    /** The scheme's factories; the file server is added here after the "api" factory. */
    std::shared_ptr<WbaSchemeHandlerFactoriesManager> factoriesManager() const;
    QSharedPointer<WBAResourceHandlerMgr> resourceHandlerMgr() const;
    /** The web UI's start URL: only its origin's pages may call the program. */
    void setWebUiUrl(const QUrl& url);

private:
    std::shared_ptr<WbaSchemeHandlerFactoriesManager> m_factoriesManager;
    QSharedPointer<WBAResourceHandlerMgr> m_resourceHandlerMgr;
};
