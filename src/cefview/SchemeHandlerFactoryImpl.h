// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "engine/CefSchemeHandlerFactory.h"
#include "wba/SchemeHandlerFactory.h"

namespace WBA
{

/** The engine's factory for one registered scheme record, over the host's factory; IO thread. */
class SchemeHandlerFactoryImpl : public CefSchemeHandlerFactory
{
public:
    explicit SchemeHandlerFactoryImpl(std::shared_ptr<SchemeHandlerFactory> factory);

    /** The host's handler wrapped, or null; browser and frame stay with the engine. */
    CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        const CefString& schemeName, CefRefPtr<CefRequest> request) override;

private:
    std::shared_ptr<SchemeHandlerFactory> m_factory;
};

} // namespace WBA
