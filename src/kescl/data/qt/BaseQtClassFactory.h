// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>

#include "kescl/data/qt/BaseClassFactory.h"

/** A factory of QObjects: the new object may be given a Qt parent; without one it has none. */
template <class T>
class BaseQtClassFactory : public BaseClassFactory<T>
{
public:
    std::unique_ptr<T> create() override
    {
        return create(nullptr);
    }

    /** A new object with that parent, or null when none can be made. */
    virtual std::unique_ptr<T> create(QObject* parent) = 0;
};
