// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WbaQcjSchemeHandlerFactory.h"

#include <QString>

#include "client/rpc/WBAResourceHandlerMgr.h"
#include "wba/ResourceHandler.h"

WbaQcjSchemeHandlerFactory::WbaQcjSchemeHandlerFactory(const QSharedPointer<WBAResourceHandlerMgr>& handlerMgr)
    : m_handlerMgr(handlerMgr)
{
}

bool WbaQcjSchemeHandlerFactory::CanHandle(const std::wstring& /*scheme*/, const std::wstring& url)
{
    // Without a manager nothing is claimed, and the request is left to the manager's later
    // factories.
    return m_handlerMgr && m_handlerMgr->canHandle(QString::fromStdWString(url));
}

std::shared_ptr<WBA::ResourceHandler> WbaQcjSchemeHandlerFactory::Create(
    const std::wstring& /*scheme*/, std::shared_ptr<WBA::Request> request)
{
    // createHandler() checks the host again and returns null for any request that is not for
    // "api".
    return m_handlerMgr ? m_handlerMgr->createHandler(request) : nullptr;
}
