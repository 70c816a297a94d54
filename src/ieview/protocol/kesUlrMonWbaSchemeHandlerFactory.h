// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "webcontrol/ComObject.h"
#include "webcontrol/IClassFactory.h"

namespace WBA
{
class SchemeHandlerFactory;
}

/**
 * The class factory registered with urlmon's session for one custom scheme: it makes the protocol
 * object of each request, carrying the host's scheme factory. Kept by the session for the process.
 */
class kesUlrMonWbaSchemeHandlerFactory : public ComObject<kesUlrMonWbaSchemeHandlerFactory, IClassFactory>
{
public:
    explicit kesUlrMonWbaSchemeHandlerFactory(std::shared_ptr<WBA::SchemeHandlerFactory> factory);
    ~kesUlrMonWbaSchemeHandlerFactory() override;

    IUnknown* interfaceFor(REFIID riid);

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    std::shared_ptr<WBA::SchemeHandlerFactory> m_factory;
};
