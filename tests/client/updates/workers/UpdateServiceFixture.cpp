// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/UpdateServiceFixture.h"

#include <QSettings>

#include "client/network/CcAppNetworkAccessChief.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "support/TestClientProfile.h"
#include "support/TestDownloadServer.h"
#include "support/TestTlsCertificates.h"

UpdateServiceFixture::UpdateServiceFixture()
    : m_profile(std::make_unique<TestClientProfile>())
    , m_certificates(std::make_unique<TestTlsCertificates>())
    , m_service(std::make_unique<TestDownloadServer>())
{
    // On invalid profile or certificates, or a server that fails to start, the constructor returns
    // early with m_valid false and no factory, so callers must check isValid before calling
    // factory().
    if (!m_profile->isValid() || !m_certificates->isValid()) {
        return;
    }
    m_service->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    if (!m_service->start()) {
        return;
    }
    // The test-mode switch, the loopback service host with its port and the test CA file, written
    // before the factory is made.
    QSettings settings;
    settings.setValue(QStringLiteral("testVersion"), true);
    settings.setValue(QStringLiteral("serviceHost"), QStringLiteral("127.0.0.1:%1").arg(m_service->serverPort()));
    settings.setValue(QStringLiteral("testCaCertificates"), m_certificates->caFile());
    settings.sync();
    // The program's own chief: it trusts the test CA only because of the test-mode settings.
    m_fetchcore = std::make_unique<FetchcoreTestFactory>(true, QSharedPointer<CcAppNetworkAccessChief>::create());
    // Valid only when the factory has its downloads module.
    m_valid = m_fetchcore->hasModule();
}

UpdateServiceFixture::~UpdateServiceFixture()
{
    // The factory is released before the server and the profile it was set up against.
    m_fetchcore.reset();
    m_service.reset();
    m_profile.reset();
}

bool UpdateServiceFixture::isValid() const
{
    return m_valid;
}

TestClientProfile& UpdateServiceFixture::profile() const
{
    return *m_profile;
}

TestDownloadServer& UpdateServiceFixture::service() const
{
    return *m_service;
}

QSharedPointer<AbstractDownloadFactory> UpdateServiceFixture::factory() const
{
    return m_fetchcore->factory();
}
