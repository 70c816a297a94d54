// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>

/**
 * Checks the version numbers of a DER CMS signed-data object, which no signature covers and the
 * CMS reader does not look at: the signed data's version must be 3 when a signer is named by key
 * identifier and 1 otherwise, and each signer's version must match how it is named. So that no
 * byte of a signed file can change without the check noticing.
 */
bool hasConsistentCmsVersions(const unsigned char* der, std::size_t size);
