// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/signature/FileSignature.h"
#include "support/TestFiles.h"
#include "support/TestSigningCa.h"
#include "support/linux/TestDescriptorLimit.h"

namespace
{
// Must match the marker the signing tool appends. The checks in initTestCase rely on the signed
// fixture ending with exactly these bytes.
const QByteArray kMarker("~Module signature appended~\n");
// The trailer is the 12-byte descriptor followed by the 28-byte marker, so the signature itself
// ends 40 bytes before the end of the file.
constexpr int kTrailerSize = 12 + 28;
} // namespace

class TestFileSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void testVerdicts_data();
    void testVerdicts();
    void testAnyChangedByteFails();
    void testSignerDisplayName_data();
    void testSignerDisplayName();
    void testRevocationUnknownFails();
    void testSwitch_data();
    void testSwitch();
    void testSwitchInUntrustedFileIgnored_data();
    void testSwitchInUntrustedFileIgnored();
    void testNonRegularFilesFail_data();
    void testNonRegularFilesFail();
    void testShortageOfDescriptorsIsNoRefusal_data();
    void testShortageOfDescriptorsIsNoRefusal();

private:
    QString path(const QString& name) const;
    // Signs the shared payload with the root CA into the named file in the temporary folder. The
    // list order matters only where signers' serials differ (see initTestCase).
    bool makeFixture(const QString& name, const QList<TestSigningCa::Signer>& signers);

    QTemporaryDir m_dir;
    // The root CA that the machine settings name as trusted. It is created in initTestCase and
    // deleted in cleanupTestCase, after the two intermediates.
    TestSigningCa* m_ca = nullptr;
    // A second CA issued by m_ca, which stays unrevoked.
    TestSigningCa* m_intermediate = nullptr;
    // An intermediate whose own certificate the root revokes, so every signer it issues fails the
    // chain check.
    TestSigningCa* m_revokedIntermediate = nullptr;
    // Path of the machine settings file that the TAV_MACHINE_SETTINGS_FILE variable points the
    // code at. It is rewritten before every test function and every data row.
    QString m_settings;
    // Unsigned payload file. Every signed fixture is built from it, and it is also the "unsigned"
    // case itself.
    QString m_payload;
};

QString TestFileSignature::path(const QString& name) const
{
    return m_dir.filePath(name);
}

bool TestFileSignature::makeFixture(const QString& name, const QList<TestSigningCa::Signer>& signers)
{
    return m_ca->sign(m_payload, path(name), signers);
}

void TestFileSignature::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_ca = new TestSigningCa(path(QStringLiteral("ca")));
    QVERIFY(m_ca->isValid());

    // Bytes that look like a program: every value, a zero run, and text.
    QByteArray payload;
    // Because 37 is odd, (i * 37) & 0xFF runs through all 256 byte values in every run of 256
    // steps. For example, i = 7 gives 259 & 255 = 3.
    for (int i = 0; i < 1500; ++i) {
        payload.append(static_cast<char>((i * 37) & 0xFF));
    }
    payload.append(QByteArray(300, '\0'));
    payload.append("#!/bin/sh\necho installer\n");
    m_payload = path(QStringLiteral("payload.bin"));
    QVERIFY(TestFiles::write(m_payload, payload));

    // Serials decide the order of several signers in the signature's encoding: lower comes first.
    const auto brenmark = m_ca->issue(QStringLiteral("Brenmark Ltd."), 17);
    const auto lower = m_ca->issue(QStringLiteral("brenmark ltd."), 18);
    const auto blank = m_ca->issue(QStringLiteral("Brenmark Ltd. "), 19);
    const auto revoked = m_ca->issue(QStringLiteral("Brenmark Ltd."), 20);
    const auto other = m_ca->issue(QStringLiteral("Other Company Ltd."), 34);
    // Same name as brenmark but a higher serial. In "other-first.bin" it sorts after other (34 <
    // 51), so another company is the first signer.
    const auto brenmarkLater = m_ca->issue(QStringLiteral("Brenmark Ltd."), 51);
    // The third argument restricts the key usage so the certificate cannot be used for signatures.
    const auto noSignatureUse = m_ca->issue(QStringLiteral("Brenmark Ltd."), 52, QStringLiteral("keyEncipherment"));
    for (const auto& signer : {brenmark, lower, blank, revoked, other, brenmarkLater, noSignatureUse}) {
        QVERIFY(!signer.certificate.isEmpty());
    }
    // Only serial 20 is revoked. Its fixtures show whether the revocation lists are consulted.
    QVERIFY(m_ca->revoke(revoked));

    // Chains through intermediates, which the signature carries.
    m_intermediate = new TestSigningCa(path(QStringLiteral("intermediate")), *m_ca, 90);
    m_revokedIntermediate = new TestSigningCa(path(QStringLiteral("revoked-intermediate")), *m_ca, 91);
    QVERIFY(m_intermediate->isValid());
    QVERIFY(m_revokedIntermediate->isValid());
    // Revoking the intermediate, not the leaf, means the leaf underRevoked is refused only through
    // its chain.
    QVERIFY(m_ca->revoke(m_revokedIntermediate->authority()));
    const auto chained = m_intermediate->issue(QStringLiteral("Brenmark Ltd."), 5);
    const auto underRevoked = m_revokedIntermediate->issue(QStringLiteral("Brenmark Ltd."), 6);
    QVERIFY(!chained.certificate.isEmpty());
    QVERIFY(!underRevoked.certificate.isEmpty());
    QVERIFY(m_intermediate->sign(m_payload, path(QStringLiteral("via-intermediate.bin")), {chained}));
    QVERIFY(
        m_revokedIntermediate->sign(m_payload, path(QStringLiteral("via-revoked-intermediate.bin")), {underRevoked}));
    // Signed without the intermediate's certificate: no path to the root.
    QVERIFY(m_ca->sign(m_payload, path(QStringLiteral("intermediate-not-carried.bin")), {chained}));

    QVERIFY(makeFixture(QStringLiteral("signed.bin"), {brenmark}));
    QVERIFY(makeFixture(QStringLiteral("lower.bin"), {lower}));
    QVERIFY(makeFixture(QStringLiteral("blank.bin"), {blank}));
    QVERIFY(makeFixture(QStringLiteral("other.bin"), {other}));
    QVERIFY(makeFixture(QStringLiteral("revoked.bin"), {revoked}));
    // Serials 17 and 34 put the maker first. The verdicts expect acceptance because the first
    // signer is trusted.
    QVERIFY(makeFixture(QStringLiteral("brenmark-first.bin"), {brenmark, other}));
    QVERIFY(makeFixture(QStringLiteral("other-first.bin"), {other, brenmarkLater}));
    // Serial 17 comes before 20, so the revoked signer is second. The verdict expects acceptance,
    // because only the first signer is judged.
    QVERIFY(makeFixture(QStringLiteral("revoked-second.bin"), {brenmark, revoked}));
    // Serial 20 comes before 51, so the revoked signer is first and the file is refused, even
    // though a good maker signer follows.
    QVERIFY(makeFixture(QStringLiteral("revoked-first.bin"), {revoked, brenmarkLater}));
    // Key usage is restricted to keyEncipherment, so the file is refused even though the name and
    // chain are right.
    QVERIFY(makeFixture(QStringLiteral("no-signature-use.bin"), {noSignatureUse}));

    const QByteArray signedBytes = TestFiles::read(path(QStringLiteral("signed.bin")));
    // These checks confirm that the fixture keeps the payload unchanged at the front and the
    // marker at the end. The cut below depends on that layout.
    QVERIFY(signedBytes.startsWith(payload));
    QVERIFY(signedBytes.endsWith(kMarker));
    // Cut inside the signature, descriptor and kMarker kept: the length no longer fits.
    QByteArray cut = signedBytes;
    // Removes 10 bytes starting 60 bytes before the end, which is 20 bytes into the signature,
    // counted back from the descriptor.
    cut.remove(cut.size() - kTrailerSize - 20, 10);
    QVERIFY(TestFiles::write(path(QStringLiteral("truncated-signature.bin")), cut));
    // Dropping the last 5 bytes breaks the marker, so no trailer can be found.
    QVERIFY(TestFiles::write(path(QStringLiteral("truncated-tail.bin")), signedBytes.left(signedBytes.size() - 5)));
    // A well-formed trailer around bytes that are no signature.
    QByteArray garbage(200, '\x5A');
    QByteArray descriptor(8, '\0');
    descriptor[2] = 2;
    // The length 0xC8 equals the 200 garbage bytes, so the layout parses and only the signature
    // check itself can refuse the file.
    descriptor.append(QByteArray::fromHex("000000C8"));
    QVERIFY(TestFiles::write(path(QStringLiteral("garbage.bin")), payload + garbage + descriptor + kMarker));
    // A zero-length file, for the "empty file" verdict.
    QVERIFY(TestFiles::write(path(QStringLiteral("empty.bin")), QByteArray()));

    m_settings = path(QStringLiteral("machine.conf"));
    // Set once for the whole run and removed in cleanupTestCase. Every check in this binary reads
    // its settings from this path.
    qputenv("TAV_MACHINE_SETTINGS_FILE", QFile::encodeName(m_settings));
}

void TestFileSignature::init()
{
    // Qt calls init before every test function and every data row. It restores the default
    // settings after tests that point the lists elsewhere, set the switch, or delete the file.
    QVERIFY(m_ca->writeMachineSettings(m_settings));
}

void TestFileSignature::cleanupTestCase()
{
    // Deletion runs in the reverse order of creation, with the intermediates before the root they
    // were issued from.
    qunsetenv("TAV_MACHINE_SETTINGS_FILE");
    delete m_revokedIntermediate;
    delete m_intermediate;
    delete m_ca;
}

void TestFileSignature::testVerdicts_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("accepted");

    QTest::addRow("signed by the maker") << "signed.bin" << true;
    // The signer names the verdicts refuse differ from the maker only by letter case or a trailing
    // blank.
    QTest::addRow("other letter case") << "lower.bin" << false;
    QTest::addRow("trailing blank") << "blank.bin" << false;
    QTest::addRow("another company") << "other.bin" << false;
    QTest::addRow("revoked certificate") << "revoked.bin" << false;
    QTest::addRow("two signers, the maker first") << "brenmark-first.bin" << true;
    QTest::addRow("two signers, another company first") << "other-first.bin" << false;
    QTest::addRow("two signers, the second revoked") << "revoked-second.bin" << true;
    QTest::addRow("two signers, the first revoked") << "revoked-first.bin" << false;
    QTest::addRow("key usage without signatures") << "no-signature-use.bin" << false;
    QTest::addRow("through an intermediate") << "via-intermediate.bin" << true;
    QTest::addRow("through a revoked intermediate") << "via-revoked-intermediate.bin" << false;
    // This fixture is signed by the root with the intermediate's leaf, so nothing links the leaf
    // to a trusted root.
    QTest::addRow("intermediate not carried") << "intermediate-not-carried.bin" << false;
    QTest::addRow("signature cut short") << "truncated-signature.bin" << false;
    QTest::addRow("kMarker cut short") << "truncated-tail.bin" << false;
    QTest::addRow("garbage trailer") << "garbage.bin" << false;
    QTest::addRow("unsigned") << "payload.bin" << false;
    QTest::addRow("empty file") << "empty.bin" << false;
    // No fixture is ever written under this name.
    QTest::addRow("missing file") << "missing.bin" << false;
}

void TestFileSignature::testVerdicts()
{
    QFETCH(QString, fixture);
    QFETCH(bool, accepted);

    // Both entry points must give the same verdict for each fixture. The false argument keeps the
    // settings' switch in force (see testSwitch).
    QCOMPARE(verifyFileSignature(path(fixture).toStdString(), false), accepted);
    QCOMPARE(isFileSignedBy(path(fixture), QStringLiteral("Brenmark Ltd.")), accepted);
}

void TestFileSignature::testAnyChangedByteFails()
{
    const QByteArray original = TestFiles::read(path(QStringLiteral("signed.bin")));
    const QString changed = path(QStringLiteral("changed.bin"));
    QVERIFY(TestFiles::write(changed, original));
    // A baseline run confirms the copy itself verifies. Without it, a broken fixture would make
    // the empty list below pass for the wrong reason.
    QVERIFY(verifyFileSignature(changed.toStdString(), false));

    QList<int> accepted;
    // Flips the lowest bit of each byte in turn: payload, signature, descriptor and marker alike.
    // The file is rewritten for every offset, so this loop runs once per byte of signed.bin.
    for (int offset = 0; offset < original.size(); ++offset) {
        QByteArray bytes = original;
        bytes[offset] = static_cast<char>(bytes.at(offset) ^ 0x01);
        QVERIFY(TestFiles::write(changed, bytes));
        if (verifyFileSignature(changed.toStdString(), false)) {
            accepted << offset;
        }
    }
    // Every accepted offset is collected first, so a failure lists all of them instead of stopping
    // at the first.
    QCOMPARE(accepted, QList<int>());
}

void TestFileSignature::testSignerDisplayName_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");

    QTest::addRow("maker") << "signed.bin" << true << "Brenmark Ltd.";
    QTest::addRow("letter case kept") << "lower.bin" << true << "brenmark ltd.";
    QTest::addRow("blank kept") << "blank.bin" << true << "Brenmark Ltd. ";
    // The name is read without any trust check.
    QTest::addRow("revoked") << "revoked.bin" << true << "Brenmark Ltd.";
    QTest::addRow("first of two") << "other-first.bin" << true << "Other Company Ltd.";
    QTest::addRow("unsigned") << "payload.bin" << false << "";
    QTest::addRow("garbage") << "garbage.bin" << false << "";
}

void TestFileSignature::testSignerDisplayName()
{
    QFETCH(QString, fixture);
    QFETCH(bool, found);
    QFETCH(QString, name);

    // Pre-filled with "stale", so the not-found rows also show that the output is overwritten with
    // an empty string rather than left as it was.
    QString signer = QStringLiteral("stale");
    QCOMPARE(signerDisplayName(path(fixture), signer), found);
    QCOMPARE(signer, name);
}

void TestFileSignature::testRevocationUnknownFails()
{
    const QString noLists = path(QStringLiteral("no-crl"));
    QVERIFY(QDir().mkpath(noLists));
    // The third argument names the revocation list folder, here an empty one. With no list
    // available, revocation is unknown and both checks refuse.
    QVERIFY(m_ca->writeMachineSettings(m_settings, {}, noLists));
    QVERIFY(!winVerifyTrustFile(path(QStringLiteral("signed.bin"))));
    QVERIFY(!verifyFileSignature(path(QStringLiteral("signed.bin")).toStdString(), false));

    // The root's list alone leaves the intermediate's certificates unknown.
    const QString rootListOnly = path(QStringLiteral("root-crl-only"));
    QVERIFY(QDir().mkpath(rootListOnly));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(rootListOnly + QStringLiteral("/ca.crl"));
    QVERIFY(QFile::copy(m_ca->crlFolder() + QStringLiteral("/ca.crl"), rootListOnly + QStringLiteral("/ca.crl")));
    QVERIFY(m_ca->writeMachineSettings(m_settings, {}, rootListOnly));
    // Only the root's list is available. A leaf issued directly by the root passes, while the
    // intermediate's leaf lacks its issuer's list and is refused.
    QVERIFY(isFileSignedBy(path(QStringLiteral("signed.bin")), QStringLiteral("Brenmark Ltd.")));
    QVERIFY(!isFileSignedBy(path(QStringLiteral("via-intermediate.bin")), QStringLiteral("Brenmark Ltd.")));
}

void TestFileSignature::testSwitch_data()
{
    QTest::addColumn<QString>("switchValue");
    QTest::addColumn<bool>("ignoreSwitch");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("accepted");

    // With the switch on, even a missing file passes, because no check is made.
    QTest::addRow("on passes a missing file") << "1" << false << "missing.bin" << true;
    QTest::addRow("on passes an unsigned file") << "1" << false << "payload.bin" << true;
    // "0x10" counts as non-zero, so hexadecimal text turns the switch on as well.
    QTest::addRow("any non-zero number") << "0x10" << false << "other.bin" << true;
    QTest::addRow("ignored: missing file fails") << "1" << true << "missing.bin" << false;
    QTest::addRow("ignored: unsigned fails") << "1" << true << "payload.bin" << false;
    QTest::addRow("ignored: signed passes") << "1" << true << "signed.bin" << true;
    // Zero, text that is not a number, and an empty value all leave the check in force.
    QTest::addRow("zero checks") << "0" << false << "missing.bin" << false;
    QTest::addRow("not a number checks") << "yes" << false << "payload.bin" << false;
    QTest::addRow("absent checks") << "" << false << "payload.bin" << false;
}

void TestFileSignature::testSwitch()
{
    QFETCH(QString, switchValue);
    QFETCH(bool, ignoreSwitch);
    QFETCH(QString, fixture);
    QFETCH(bool, accepted);

    // Writes the given switch value into the settings. init restores the defaults before the next
    // row.
    QVERIFY(m_ca->writeMachineSettings(m_settings, switchValue));
    QCOMPARE(verifyFileSignature(path(fixture).toStdString(), ignoreSwitch), accepted);
}

void TestFileSignature::testSwitchInUntrustedFileIgnored_data()
{
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<int>("permissions");

    QTest::addRow("writable by group") << false
                                       << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::WriteGroup);
    QTest::addRow("writable by others") << false
                                        << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                               | QFileDevice::WriteOther);
    QTest::addRow("another user's file") << true
                                         << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadOther);
}

void TestFileSignature::testSwitchInUntrustedFileIgnored()
{
    QFETCH(bool, otherOwner);
    QFETCH(int, permissions);

    QVERIFY(m_ca->writeMachineSettings(m_settings, QStringLiteral("1")));
    // Gives the settings file the permissions for this row while the switch is on. The switch must
    // then be ignored.
    QVERIFY(QFile::setPermissions(m_settings, QFileDevice::Permissions(permissions)));
    if (otherOwner) {
        // Owner 0 means the test made the file as the superuser, which is the only case where
        // chown can hand it to user 65534.
        if (QFileInfo(m_settings).ownerId() != 0) {
            QSKIP("giving a file to another user needs the superuser");
        }
        QVERIFY(QFile::setPermissions(m_settings, QFileDevice::Permissions(permissions)));
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534"), m_settings}), 0);
    }
    // With the switch ignored, the missing file is checked and fails.
    QVERIFY(!verifyFileSignature(path(QStringLiteral("missing.bin")).toStdString(), false));
    // The file is removed so the next test starts from the settings init writes.
    QVERIFY(QFile::remove(m_settings));
}

void TestFileSignature::testNonRegularFilesFail_data()
{
    QTest::addColumn<QString>("file");

    // The temporary folder is a folder. /dev/zero is a character device; neither is a regular
    // file.
    QTest::addRow("folder") << m_dir.path();
    QTest::addRow("device") << "/dev/zero";
}

void TestFileSignature::testNonRegularFilesFail()
{
    QFETCH(QString, file);

    QVERIFY(!verifyFileSignature(file.toStdString(), false));
    QString name;
    QVERIFY(!signerDisplayName(file, name));
}

void TestFileSignature::testShortageOfDescriptorsIsNoRefusal_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("verdict");

    QTest::addRow("signed by the maker") << "signed.bin"
                                         << "signed";
    QTest::addRow("through an intermediate") << "via-intermediate.bin"
                                             << "signed";
    QTest::addRow("revoked certificate") << "revoked.bin"
                                         << "refused";
    QTest::addRow("another company") << "other.bin"
                                     << "refused";
}

void TestFileSignature::testShortageOfDescriptorsIsNoRefusal()
{
    QFETCH(QString, fixture);
    QFETCH(QString, verdict);
    // Turns each verdict into text, so the joined list in a failure message is readable.
    const auto name = [](SignatureCheck check) {
        return check == SignatureCheck::Signed ? QStringLiteral("signed")
            : check == SignatureCheck::Refused ? QStringLiteral("refused")
                                               : QStringLiteral("not made");
    };
    // Opened before any limit is set, so the descriptor under test already exists. O_CLOEXEC keeps
    // it out of processes the test starts.
    const int file = ::open(QFile::encodeName(path(fixture)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(file >= 0);
    // First, a run without any limit must give the expected verdict.
    QCOMPARE(name(checkDescriptorSigner(file, QStringLiteral("Brenmark Ltd."))), verdict);

    // One limit after the other, from no descriptor to spare to plenty: every step of the check
    // (settings, trusted certificates, revocation lists, the file's mapping) meets the shortage at
    // one of them.
    QStringList verdicts;
    // Seventeen runs, with 0 to 16 spare descriptors. The last one is expected to be enough for
    // the whole check.
    for (int spare = 0; spare <= 16; ++spare) {
        SignatureCheck check = SignatureCheck::NotMade;
        {
            // The limit object lives only inside these braces. The verdict is recorded, and the
            // next limit is set, outside them.
            const TestDescriptorLimit limit(spare);
            QVERIFY(limit.isValid());
            check = checkDescriptorSigner(file, QStringLiteral("Brenmark Ltd."));
        }
        verdicts << name(check);
    }
    ::close(file);
    // Never the wrong verdict: only the right one, or none at all.
    QVERIFY2(
        !verdicts.contains(verdict == QLatin1String("signed") ? QStringLiteral("refused") : QStringLiteral("signed")),
        qPrintable(verdicts.join(QLatin1Char(','))));
    // A signed file needs the trusted certificates: with no descriptor to spare it is not judged.
    if (verdict == QLatin1String("signed")) {
        // With no descriptor spare, a file that should pass must come back as not made.
        QVERIFY2(verdicts.first() == QLatin1String("not made"), qPrintable(verdicts.join(QLatin1Char(','))));
    }
    // With 16 spare descriptors, the check runs to the end and gives the expected verdict.
    QVERIFY2(verdicts.last() == verdict, qPrintable(verdicts.join(QLatin1Char(','))));
}

QTEST_GUILESS_MAIN(TestFileSignature)
#include "TestFileSignature.moc"
