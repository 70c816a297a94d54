// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/com/kesComInitialize.h"

#include "kescl/com/ComApartment.h"

kesComInitialize::kesComInitialize()
    : m_result(ComApartment::initialize())
{
}

kesComInitialize::~kesComInitialize()
{
    // An already initialised thread also counts once more: that, too, is balanced here.
    if (m_result >= 0) {
        ComApartment::uninitialize();
    }
}

std::int32_t kesComInitialize::result() const
{
    return m_result;
}
