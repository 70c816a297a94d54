// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QMetaType>

namespace WBA
{
class Browser;
} // namespace WBA

/** A browser as the client's signals carry it from engine threads to the web view. */
using WbaBrowserWeakPtr = std::weak_ptr<WBA::Browser>;
Q_DECLARE_METATYPE(WbaBrowserWeakPtr)

/** Registers the meta-type under the name "WbaBrowserWeakPtr", once per process. */
void registerWbaBrowserWeakPtr();
