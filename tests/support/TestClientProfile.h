// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "support/TestEnvironment.h"

/**
 * A scratch user profile applied to this process, under the organisation and application names
 * tavdesk runs with ("Brenmark", "Tavora"), so that its settings and folders land in the profile.
 * Made once per test run in initTestCase: Qt fixes settings paths at their first use.
 */
class TestClientProfile : public TestEnvironment
{
public:
    TestClientProfile();
};
