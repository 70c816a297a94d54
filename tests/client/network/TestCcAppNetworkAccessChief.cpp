// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/network/CcAppNetworkAccessChief.h"
#include "client/settings/AppInfo.h"

class TestCcAppNetworkAccessChief : public QObject
{
    Q_OBJECT

private slots:
    void testNetworkSettingsCarryUserAgent();
};

// Checks that the app chief's settings carry the app's user agent, both through the concrete type
// and through the AbstractNetworkAccessChief base, while referrer and redirect flags keep the same
// defaults a plain NetworkAccessChief has.
void TestCcAppNetworkAccessChief::testNetworkSettingsCarryUserAgent()
{
    CcAppNetworkAccessChief chief;
    const AbstractNetworkConsumerSettings settings = chief.networkSettings();
    // No Internet Explorer here: the version in " (IE/%1)" stays empty.
    QCOMPARE(settings.userAgent, QStringLiteral("Tavora/0.1.0.29 64bit (IE/)"));
    // Comparing with networkUserAgent() as well as the literal ties the expected text to the
    // helper the app uses, so a change to either one fails here.
    QCOMPARE(settings.userAgent, networkUserAgent());
    QVERIFY(settings.referrer.isEmpty());
    QVERIFY(settings.followRedirects);
    QVERIFY(!settings.allowInsecureRedirects);
    // Asking again through the abstract base shows that code holding only
    // AbstractNetworkAccessChief gets the app's user agent too.
    AbstractNetworkAccessChief* base = &chief;
    QCOMPARE(base->networkSettings().userAgent, networkUserAgent());
}

QTEST_GUILESS_MAIN(TestCcAppNetworkAccessChief)
#include "TestCcAppNetworkAccessChief.moc"
