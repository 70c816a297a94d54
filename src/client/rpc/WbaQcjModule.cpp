// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WbaQcjModule.h"

#include "client/rpc/RPCObject.h"
#include "client/rpc/WBAResourceHandlerMgr.h"
#include "client/rpc/WbaQcjSchemeHandlerFactory.h"
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "client/rpc/WbaWebUiOrigin.h"
#include "wba/Entry.h"
#include "wba/SchemeInfo.h"

WbaQcjModule::WbaQcjModule(
    WBA::Entry* entry, const QSharedPointer<RPCObject>& root, const QString& scheme, bool logEnabled)
    : m_factoriesManager(std::make_shared<WbaSchemeHandlerFactoriesManager>())
{
    // The engine is given the shared factories manager, so factories added to it later, such as
    // the file server, are reached through this single registration.
    if (entry) {
        WBA::SchemeInfo info;
        info.scheme = scheme.toStdWString();
        info.factory = m_factoriesManager;
        info.isStandard = true;
        info.isLocal = false;
        info.isDisplayIsolated = false;
        entry->AddCustomScheme(info);
    }
    // Made without a parent on the constructing thread; its handlers are moved to that thread,
    // whose event loop then delivers their signals.
    m_resourceHandlerMgr = QSharedPointer<WBAResourceHandlerMgr>::create(logEnabled);
    m_resourceHandlerMgr->setRoot(root);
    // Added first, so the manager asks the "api" factory before any factory added later.
    m_factoriesManager->add(std::make_shared<WbaQcjSchemeHandlerFactory>(m_resourceHandlerMgr));
}

WbaQcjModule::~WbaQcjModule() = default;

void WbaQcjModule::setWebUiUrl(const QUrl& url)
{
    // A URL without a host gives an empty origin, after which only requests naming no origin are
    // admitted.
    m_resourceHandlerMgr->setWebUiOrigin(WbaWebUiOrigin(url));
}

std::shared_ptr<WbaSchemeHandlerFactoriesManager> WbaQcjModule::factoriesManager() const
{
    return m_factoriesManager;
}

QSharedPointer<WBAResourceHandlerMgr> WbaQcjModule::resourceHandlerMgr() const
{
    return m_resourceHandlerMgr;
}
