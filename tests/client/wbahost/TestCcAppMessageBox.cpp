// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "client/wbahost/CcAppMessageBox.h"

/**
 * The program's boxes when the program is asked to end: those that run, one inside another's
 * loop, close, and none shows afterwards. Boxes of the offscreen platform; the order of the test
 * slots matters, since the end is for the whole process.
 */
class TestCcAppMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void testEndClosesNestedBoxes();
    void testNoBoxAfterTheEnd();
};

void TestCcAppMessageBox::testEndClosesNestedBoxes()
{
    QMessageBox outer(QMessageBox::Critical, QStringLiteral("outer"), QStringLiteral("outer"), QMessageBox::Ok);
    QMessageBox inner(QMessageBox::Question, QStringLiteral("inner"), QStringLiteral("inner"),
        QMessageBox::Retry | QMessageBox::Cancel);
    bool innerRan = false;
    bool innerEnded = false;
    // The second box opens from inside the first one's loop, as a box inside the main loop's does.
    QTimer::singleShot(0, &outer, [&]() {
        innerRan = true;
        QTimer::singleShot(0, &inner, []() { CcAppMessageBox::closeAllForEnd(); });
        CcAppMessageBox::exec(inner);
        innerEnded = true;
    });
    CcAppMessageBox::exec(outer);
    QVERIFY(innerRan);
    QVERIFY(innerEnded);
    QVERIFY(!outer.isVisible());
    QVERIFY(!inner.isVisible());
}

void TestCcAppMessageBox::testNoBoxAfterTheEnd()
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("later"), QStringLiteral("later"), QMessageBox::Ok);
    bool shown = false;
    QTimer::singleShot(0, &box, [&]() {
        shown = true;
        box.done(QMessageBox::Ok);
    });
    QCOMPARE(CcAppMessageBox::exec(box), 0);
    QVERIFY(!shown);
}

QTEST_MAIN(TestCcAppMessageBox)
#include "TestCcAppMessageBox.moc"
