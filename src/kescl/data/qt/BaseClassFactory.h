// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

/** A maker of new objects of type T whose caller owns what it gets. Any thread. */
template <class T>
class BaseClassFactory
{
public:
    BaseClassFactory() = default;
    BaseClassFactory(const BaseClassFactory&) = delete;
    BaseClassFactory& operator=(const BaseClassFactory&) = delete;
    virtual ~BaseClassFactory() = default;

    /** A new object, or null when none can be made. */
    virtual std::unique_ptr<T> create() = 0;
};
