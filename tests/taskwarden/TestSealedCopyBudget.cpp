// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <vector>

#include <QTest>

#include "taskwarden/SealedCopyBudget.h"

namespace
{
// Claims are written in MiB and turned into bytes with this, so a claim of 600 reaches reserve as
// 629145600 bytes.
constexpr qint64 kMiB = 1024 * 1024;

// One call to reserve by uid, and whether it should be granted; only granted claims add to the
// total that bytesInUse is compared with.
struct Claim
{
    quint32 uid;
    qint64 mib;
    bool granted;
};
} // namespace

Q_DECLARE_METATYPE(QVector<Claim>)

class TestSealedCopyBudget : public QObject
{
    Q_OBJECT

private slots:
    void testClaims_data();
    void testClaims();
    void testGivenBackWhenReleased();
};

void TestSealedCopyBudget::testClaims_data()
{
    QTest::addColumn<QVector<Claim>>("claims");

    // 600 + 424 fills one user's 1024 MiB exactly, so even 1 MiB more is refused.
    QTest::addRow("one user, up to its share") << QVector<Claim> {{1, 600, true}, {1, 424, true}, {1, 1, false}};
    QTest::addRow("larger than a share") << QVector<Claim> {{1, 1025, false}, {1, 1024, true}};
    QTest::addRow("a full user leaves room for others")
        << QVector<Claim> {{1, 1024, true}, {1, 1, false}, {2, 700, true}};
    // The whole is 2048 MiB here: a third 700 would make 2100 and is refused, while 700 + 700 +
    // 648 fills it exactly, leaving no room for user 4.
    QTest::addRow("all users, up to the whole")
        << QVector<Claim> {{1, 700, true}, {2, 700, true}, {3, 700, false}, {3, 648, true}, {4, 1, false}};
}

void TestSealedCopyBudget::testClaims()
{
    QFETCH(QVector<Claim>, claims);

    const auto budget = SealedCopyBudget::create();
    std::vector<SealedCopyBudget::Reservation> held;
    qint64 expected = 0;
    for (const Claim& claim : claims) {
        // Refused reservations are kept too; every granted one stays held until the vector goes at
        // the end of the row, so later claims see it.
        held.push_back(budget->reserve(claim.uid, claim.mib * kMiB));
        QCOMPARE(held.back().isValid(), claim.granted);
        expected += claim.granted ? claim.mib * kMiB : 0;
        QCOMPARE(budget->bytesInUse(), expected);
    }
}

void TestSealedCopyBudget::testGivenBackWhenReleased()
{
    const auto budget = SealedCopyBudget::create();
    SealedCopyBudget::Reservation first = budget->reserve(1, SealedCopyBudget::kMaxBytesPerUser);
    QVERIFY(first.isValid());
    // Moving keeps the one claim; the moved-from object gives nothing back.
    SealedCopyBudget::Reservation moved = std::move(first);
    first.release();
    // moved holds user 1's full share, so even one byte more is refused.
    QVERIFY(!budget->reserve(1, 1).isValid());
    moved.release();
    QCOMPARE(budget->bytesInUse(), 0);
    {
        // Held only inside this block; its bytes come back when it is destroyed, which the zero
        // below checks.
        const SealedCopyBudget::Reservation again = budget->reserve(1, SealedCopyBudget::kMaxBytesPerUser);
        QVERIFY(again.isValid());
    }
    QCOMPARE(budget->bytesInUse(), 0);
}

QTEST_GUILESS_MAIN(TestSealedCopyBudget)
#include "TestSealedCopyBudget.moc"
