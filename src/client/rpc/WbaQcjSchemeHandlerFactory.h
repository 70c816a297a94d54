// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>

#include "wba/SchemeHandlerFactory.h"

class WBAResourceHandlerMgr;

/** Takes the requests for the host "api" and has the handler manager make their handlers; engine threads. */
class WbaQcjSchemeHandlerFactory : public WBA::SchemeHandlerFactory
{
public:
    explicit WbaQcjSchemeHandlerFactory(const QSharedPointer<WBAResourceHandlerMgr>& handlerMgr);

    bool CanHandle(const std::wstring& scheme, const std::wstring& url) override;
    std::shared_ptr<WBA::ResourceHandler> Create(
        const std::wstring& scheme, std::shared_ptr<WBA::Request> request) override;

private:
    QSharedPointer<WBAResourceHandlerMgr> m_handlerMgr;
};
