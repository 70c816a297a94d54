// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "client/updates/BaseModuleUpdateInfo.h"
#include "kescl/serialization/kesJson2Serialization.h"

// Checks how BaseModuleUpdateInfo reads and writes its version through the JSON helpers. testRead
// sends each row of testRead_data through deserializeFromJsonText and compares both the success
// flag and the resulting version text. testWrite checks the exact JSON text that
// serializeToJsonText produces once a version is set.
class TestBaseModuleUpdateInfo : public QObject
{
    Q_OBJECT

private slots:
    void testRead_data();
    void testRead();
    void testWrite();
};

void TestBaseModuleUpdateInfo::testRead_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("version");

    QTest::addRow("text") << R"({"version":"0.1.0.30"})" << true << "0.1.0.30";
    // A numeric version is accepted and stored as integer text, so 30 reads as "30". The next two
    // rows show that fractions are cut toward zero: 3.9 gives 3 and -2.5 gives -2.
    QTest::addRow("whole number") << R"({"version":30})" << true << "30";
    QTest::addRow("fraction truncated") << R"({"version":3.9})" << true << "3";
    QTest::addRow("negative truncated toward zero") << R"({"version":-2.5})" << true << "-2";
    // Each failing row also expects an empty version, so a failed read leaves no partial value
    // behind. 1e300 fails because it does not fit a 64-bit integer.
    QTest::addRow("missing") << R"({"downloadURL":"x"})" << false << "";
    QTest::addRow("boolean") << R"({"version":true})" << false << "";
    QTest::addRow("beyond 64 bits") << R"({"version":1e300})" << false << "";
}

void TestBaseModuleUpdateInfo::testRead()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(QString, version);

    BaseModuleUpdateInfo info;
    // The flag and the version are compared separately, so a row can succeed with the right text
    // or fail with an empty one.
    QCOMPARE(deserializeFromJsonText(info, json.toStdString()), ok);
    QCOMPARE(QString::fromStdString(info.version()), version);
}

void TestBaseModuleUpdateInfo::testWrite()
{
    BaseModuleUpdateInfo info;
    info.setVersion("1.2.3");
    QCOMPARE(serializeToJsonText(info), std::string(R"({"version":"1.2.3"})"));
}

QTEST_APPLESS_MAIN(TestBaseModuleUpdateInfo)
#include "TestBaseModuleUpdateInfo.moc"
