// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * This process's soft limit of open descriptors lowered to leave a given number free, for as long
 * as the object lives, for tests of what runs short of them.
 */
class TestDescriptorLimit
{
public:
    /** Leaves exactly spare descriptors above the lowest one free now; isValid tells whether that worked. */
    explicit TestDescriptorLimit(int spare);
    /** Puts the limit back. */
    ~TestDescriptorLimit();
    TestDescriptorLimit(const TestDescriptorLimit&) = delete;
    TestDescriptorLimit& operator=(const TestDescriptorLimit&) = delete;

    bool isValid() const;

private:
    unsigned long long m_original = 0;
    bool m_valid = false;
};
