// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "client/updates/ModuleUpdateDataChecker.h"

class DataProvider;

/**
 * Accepts a downloaded installer only when the maker signed it. Shares the retriever's data
 * provider; owned by the update manager and run on the update worker.
 */
class QtAppModuleUpdateDataChecker : public ModuleUpdateDataChecker
{
public:
    /** The translatable text of a refused installer. */
    static constexpr const char* kSignatureCheckFailure = "Signature check failure.";

    explicit QtAppModuleUpdateDataChecker(const std::shared_ptr<DataProvider>& provider);

    std::string errorText() const override;
    /** False for a provider that holds no file, and for a file the maker did not sign. */
    bool check() override;

private:
    std::shared_ptr<DataProvider> m_provider;
    mutable std::mutex m_mutex;
    std::string m_errorText;
};
