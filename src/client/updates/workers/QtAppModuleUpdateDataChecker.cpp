// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/QtAppModuleUpdateDataChecker.h"

#include <QCoreApplication>

#include "kescl/data/qt/DataFileProvider.h"
#include "kescl/signature/FileSignature.h"

QtAppModuleUpdateDataChecker::QtAppModuleUpdateDataChecker(const std::shared_ptr<DataProvider>& provider)
    : m_provider(provider)
{
}

std::string QtAppModuleUpdateDataChecker::errorText() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorText;
}

bool QtAppModuleUpdateDataChecker::check()
{
    {
        // Cleared first so that a refusal from an earlier check is not reported for this one.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_errorText.clear();
    }
    const auto file = std::dynamic_pointer_cast<DataFileProvider>(m_provider);
    // A provider that is not file-backed is refused with no error text, so errorText stays empty
    // for it.
    if (!file) {
        return false;
    }
    if (!verifyFileSignature(file->filePath(), false)) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The text is looked up in the checker's own translation context, and the translated text
        // is what gets stored, not the untranslated one.
        m_errorText = QCoreApplication::translate("QtAppModuleUpdateDataChecker", kSignatureCheckFailure).toStdString();
        return false;
    }
    return true;
}
