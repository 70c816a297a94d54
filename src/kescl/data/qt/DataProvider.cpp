// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/DataProvider.h"

TOperationProgress<quint64>* DataProvider::progress()
{
    return nullptr;
}

std::string DataProvider::errorText() const
{
    return {};
}

DataProvider::~DataProvider() = default;
