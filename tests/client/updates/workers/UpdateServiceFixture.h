// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>

class AbstractDownloadFactory;
class FetchcoreTestFactory;
class TestClientProfile;
class TestDownloadServer;
class TestTlsCertificates;

/**
 * The update service as the program meets it in test mode: a scratch profile whose settings name a
 * loopback HTTPS server as the service host and trust the CA of its certificate, and the program's
 * download factory over the real downloads plug-in. Made once per test run, in initTestCase.
 */
class UpdateServiceFixture
{
public:
    UpdateServiceFixture();
    ~UpdateServiceFixture();
    UpdateServiceFixture(const UpdateServiceFixture&) = delete;
    UpdateServiceFixture& operator=(const UpdateServiceFixture&) = delete;

    bool isValid() const;
    TestClientProfile& profile() const;
    TestDownloadServer& service() const;
    QSharedPointer<AbstractDownloadFactory> factory() const;

private:
    std::unique_ptr<TestClientProfile> m_profile;
    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<TestDownloadServer> m_service;
    std::unique_ptr<FetchcoreTestFactory> m_fetchcore;
    bool m_valid = false;
};
