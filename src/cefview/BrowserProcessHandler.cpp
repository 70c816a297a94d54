// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/BrowserProcessHandler.h"

#include "cefview/SchemeHandlerFactoryImpl.h"
#include "engine/CefEngineApi.h"

namespace WBA
{

BrowserProcessHandler::BrowserProcessHandler(std::vector<SchemeInfo> schemes)
    : m_schemes(std::move(schemes))
{
}

void BrowserProcessHandler::OnContextInitialized()
{
    // Runs once the engine context exists; each scheme record gets a new factory wrapping the
    // host's factory, under its scheme name and domain.
    for (const SchemeInfo& scheme : m_schemes) {
        CefRegisterSchemeHandlerFactory(scheme.scheme, scheme.domain, new SchemeHandlerFactoryImpl(scheme.factory));
    }
}

} // namespace WBA
