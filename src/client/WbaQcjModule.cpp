// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "WbaQcjModule.h"

#include "client/RPCObject.h"
#include "client/WBAResourceHandlerMgr.h"
#include "client/WbaQcjSchemeHandlerFactory.h"
#include "client/WbaSchemeHandlerFactoriesManager.h"
#include "client/WbaWebUiOrigin.h"
#include "wba/Entry.h"
#include "wba/SchemeInfo.h"

// Registers the given scheme with the browser entry, served by a shared factories manager. A
// resource handler manager rooted at the RPCObject backs the scheme's one handler factory, and
// setWebUiUrl hands that manager the web UI's origin.
WbaQcjModule::WbaQcjModule(
    WBA::Entry* entry, const QSharedPointer<RPCObject>& root, const QString& scheme, bool logEnabled)
    : m_factoriesManager(std::make_shared<WbaSchemeHandlerFactoriesManager>())
{
    // Without an entry no scheme is registered, but the managers are still built and can be handed
    // out.
    if (entry) {
        WBA::SchemeInfo info;
        info.scheme = scheme.toStdWString();
        info.factory = m_factoriesManager;
        info.isStandard = true;
        info.isLocal = false;
        info.isDisplayIsolated = false;
        entry->AddCustomScheme(info);
    }
    m_resourceHandlerMgr = QSharedPointer<WBAResourceHandlerMgr>::create(logEnabled);
    m_resourceHandlerMgr->setRoot(root);
    m_factoriesManager->add(std::make_shared<WbaQcjSchemeHandlerFactory>(m_resourceHandlerMgr));
}

WbaQcjModule::~WbaQcjModule() = default;

void WbaQcjModule::setWebUiUrl(const QUrl& url)
{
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
