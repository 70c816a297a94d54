// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/rpc/RPCObject.h"

/**
 * The call of every concrete page object: each object class derives from RPCObjectT of itself,
 * so methods it declares invokable become callable by path.
 */
template <typename T>
class RPCObjectT : public RPCObject
{
public:
    using RPCObject::RPCObject;

    bool call(const QString& path, const Value& arguments, Value& result) override
    {
        return callPath(path, arguments, result);
    }
};
