// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * In test mode (the program's "testVersion" setting), trusts the certificate authorities of the
 * PEM file its "testCaCertificates" setting names besides the system's, for a loopback HTTPS
 * report server; outside test mode nothing. Call once at the start, on the main thread.
 */
void trustTestModeCertificates();
