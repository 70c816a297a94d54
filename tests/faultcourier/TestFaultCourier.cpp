// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtGui/private/qzipreader_p.h>

#include "faultcourier/CrashReportPackage.h"
#include "faultcourier/FaultCourier.h"
#include "support/TestHttpServer.h"
#include "support/TestTlsCertificates.h"

namespace
{
constexpr int kWaitMs = 30000;
// As tavdesk names the system: the family first.
const QString kOs = QStringLiteral("Linux Debian GNU/Linux 12 (bookworm)");

/** Answers every warning box that opens with OK and keeps what it said. */
class MessageBoxCloser : public QObject
{
public:
    MessageBoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box) {
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};
} // namespace

/**
 * faultcourier's dialog against a loopback HTTPS server whose certificate a CA of the test's own
 * signed: what is uploaded, byte for byte, and what every way out of the dialog does with the
 * minidump, the zip and the restart, with servers that answer, fail, never answer or stall.
 */
class TestFaultCourier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testTitleAndRestartBox();
    void testWithoutAppPathNothingRestarts();
    void testSendUploadsReportAndRestarts();
    void testFailedUploadKeepsDump_data();
    void testFailedUploadKeepsDump();
    void testEscapeDeletesBothAndNeverRestarts();
    void testDontSendRestarts();
    void testProgressWithoutTotal();
    void testPlainHttpRefused();
    void testStalledUploadFails_data();
    void testStalledUploadFails();

private:
    /** Clicks Send and waits for the failure box; true when it said what it should. */
    bool sendAndExpectFailure();
    std::unique_ptr<FaultCourier> makeDialog(const QString& appPath, const QString& faultModule = {});
    template <typename T>
    T* child(const char* name)
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }
    QString zipPath() const;
    bool probeStarted() const;

    TestTlsCertificates m_certificates;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FaultCourier> m_dialog;
    QString m_dumpPath;
    QString m_probe;
    QByteArray m_dump;
};

void TestFaultCourier::initTestCase()
{
    // The test's CA is trusted in this process only.
    QVERIFY(m_certificates.isValid());
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(m_certificates.caFile()));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void TestFaultCourier::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TestHttpServer>();
    m_server->setTls(m_certificates.serverCertificate(), m_certificates.serverKey());
    QVERIFY(m_server->start());
    m_dumpPath = m_dir->filePath(QStringLiteral("5b1e-77.dmp"));
    m_dump = QByteArray("MDMP") + QByteArray(3000, '\x5a') + QByteArray("\r\n--end", 7);
    QFile dump(m_dumpPath);
    QVERIFY(dump.open(QIODevice::WriteOnly));
    dump.write(m_dump);
    dump.close();
    QVERIFY(dump.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // The program to restart: it leaves a mark that it ran.
    m_probe = m_dir->filePath(QStringLiteral("tavdesk-probe"));
    QFile probe(m_probe);
    QVERIFY(probe.open(QIODevice::WriteOnly));
    probe.write("#!/bin/sh\necho \"$#\" > '" + m_dir->filePath(QStringLiteral("restarted")).toUtf8() + "'\n");
    probe.close();
    QVERIFY(probe.setPermissions(probe.permissions() | QFileDevice::ExeOwner));
}

void TestFaultCourier::cleanup()
{
    // A dialog that finished asked the application to quit; with no loop running then, that would
    // end every later local loop (message boxes) at once. Running the loop once clears it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    m_dialog.reset();
    m_server.reset();
    m_dir.reset();
}

std::unique_ptr<FaultCourier> TestFaultCourier::makeDialog(const QString& appPath, const QString& faultModule)
{
    return std::make_unique<FaultCourier>(m_dumpPath, m_server->url(QStringLiteral("/dump.php")).toString(), appPath,
        QStringLiteral("Tavora"), QStringLiteral("0.1.0.29"), QStringLiteral("x64"), kOs, faultModule,
        faultModule.isEmpty() ? QString() : QStringLiteral("1f3a"));
}

QString TestFaultCourier::zipPath() const
{
    return m_dir->filePath(QStringLiteral("5b1e-77.zip"));
}

bool TestFaultCourier::probeStarted() const
{
    QFile mark(m_dir->filePath(QStringLiteral("restarted")));
    // The restart passes no arguments.
    return mark.open(QIODevice::ReadOnly) && mark.readAll() == "0\n";
}

void TestFaultCourier::testTitleAndRestartBox()
{
    m_dialog = makeDialog(m_probe);
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Tavora"));
    QCOMPARE(m_dialog->objectName(), QStringLiteral("FaultCourier"));
    QVERIFY(!m_dialog->isModal());
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(m_dialog->width() >= 370);
    m_dialog->show();
    auto* restart = child<QCheckBox>("restartCheckBox");
    QVERIFY(restart->isVisible());
    QVERIFY(restart->isChecked());
    QCOMPARE(restart->text(), QStringLiteral("Restart Tavora automatically"));
    QCOMPARE(child<QLabel>("topLabel")->text(),
        QStringLiteral("An internal error occurred.<br>Tavora needs to be restarted for further use."));
    QVERIFY(!child<QProgressBar>("progressBar")->isVisible());
    QCOMPARE(child<QPushButton>("sendButton")->text(), QStringLiteral("Send this report"));
    QCOMPARE(child<QPushButton>("dontSendButton")->text(), QStringLiteral("Don't send"));
    QCOMPARE(child<QPlainTextEdit>("plainTextEdit")->height(), 100);
}

void TestFaultCourier::testWithoutAppPathNothingRestarts()
{
    m_dialog = makeDialog(QString());
    m_dialog->show();
    auto* restart = child<QCheckBox>("restartCheckBox");
    QVERIFY(!restart->isVisible());
    QVERIFY(!restart->isChecked());
    QTest::mouseClick(child<QPushButton>("dontSendButton"), Qt::LeftButton);
    QVERIFY(!QFile::exists(m_dumpPath));
}

void TestFaultCourier::testSendUploadsReportAndRestarts()
{
    m_server->setPage(QStringLiteral("/dump.php"), "thanks");
    m_dialog = makeDialog(m_probe, QStringLiteral("tavdesk"));
    m_dialog->show();
    QTest::keyClicks(child<QPlainTextEdit>("plainTextEdit"), QStringLiteral("Opened <menus> & crashed"));
    QTest::mouseClick(child<QPushButton>("sendButton"), Qt::LeftButton);
    QVERIFY(!child<QPushButton>("sendButton")->isEnabled());
    QVERIFY(!child<QPushButton>("dontSendButton")->isEnabled());
    QVERIFY(child<QPlainTextEdit>("plainTextEdit")->isReadOnly());
    QVERIFY(child<QProgressBar>("progressBar")->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kWaitMs);
    const TestHttpServer::Request request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/dump.php"));
    QCOMPARE(request.headers.value("content-type"),
        QByteArray("multipart/form-data; boundary=---------------------------284583012225az7"));

    // The body is the form around the zip, and the zip holds the minidump and the details.
    const QByteArray head = "-----------------------------284583012225az7\r\n"
                            "Content-Disposition: form-data; name=\"zipfile\"; filename=\"report.zip\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n";
    const QByteArray tail = "\r\n-----------------------------284583012225az7\r\n"
                            "Content-Disposition: form-data; name=\"Submit\"\r\n\r\n"
                            "Submit\r\n"
                            "-----------------------------284583012225az7--\r\n";
    QVERIFY(request.body.startsWith(head));
    QVERIFY(request.body.endsWith(tail));
    QByteArray zipBytes = request.body.mid(head.size(), request.body.size() - head.size() - tail.size());
    QCOMPARE(request.body, head + zipBytes + tail);
    QBuffer zipBuffer(&zipBytes);
    QZipReader zip(&zipBuffer);
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].filePath, QStringLiteral("dump.dmp"));
    QCOMPARE(entries[1].filePath, QStringLiteral("details.xml"));
    QCOMPARE(zip.fileData(QStringLiteral("dump.dmp")), m_dump);
    QCOMPARE(zip.fileData(QStringLiteral("details.xml")),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<CrashDumpInfo>\n"
                   "    <Application Name=\"Tavora (Linux)\" Component=\"\" Version=\"0.1.0.29\" Platform=\"x64\" "
                   "OS=\"Linux Debian GNU/Linux 12 (bookworm)\"/>\n"
                   "    <Description>Opened &lt;menus&gt; &amp; crashed</Description>\n"
                   "    <FaultModule Name=\"tavdesk\" Address=\"1f3a\"/>\n"
                   "</CrashDumpInfo>\n"));

    // Sent: both files go and the program starts again.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_dumpPath), kWaitMs);
    QVERIFY(!QFile::exists(zipPath()));
    QTRY_VERIFY_WITH_TIMEOUT(probeStarted(), kWaitMs);
}

void TestFaultCourier::testFailedUploadKeepsDump_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("server error") << 500;
    QTest::addRow("moved permanently") << 301;
    QTest::addRow("found") << 302;
    QTest::addRow("no server") << 0;
}

void TestFaultCourier::testFailedUploadKeepsDump()
{
    QFETCH(int, status);
    if (status == 0) {
        m_server.reset();
        m_server = std::make_unique<TestHttpServer>();
    } else {
        TestHttpServer::Response response;
        response.status = status;
        response.body = "elsewhere";
        m_server->setResponse(QStringLiteral("/dump.php"), response);
    }
    m_dialog = std::make_unique<FaultCourier>(m_dumpPath,
        status == 0 ? QStringLiteral("https://127.0.0.1:%1/dump.php").arg(TestHttpServer::unusedPort())
                    : m_server->url(QStringLiteral("/dump.php")).toString(),
        m_probe, QStringLiteral("Tavora"), QStringLiteral("0.1.0.29"), QStringLiteral("x64"), kOs, QString(),
        QString());
    m_dialog->show();
    MessageBoxCloser closer;
    QTest::mouseClick(child<QPushButton>("sendButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(closer.texts.size(), 1, kWaitMs);
    QCOMPARE(
        closer.texts.first(), QStringLiteral("Error|Failed to send the report.<br>Check your Internet connection."));

    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("sendButton")->isEnabled(), kWaitMs);
    QVERIFY(child<QPushButton>("dontSendButton")->isEnabled());
    QVERIFY(!child<QPlainTextEdit>("plainTextEdit")->isReadOnly());
    QVERIFY(!child<QProgressBar>("progressBar")->isVisible());
    QVERIFY(QFile::exists(m_dumpPath));
    QVERIFY(!QFile::exists(zipPath()));
    QVERIFY(!probeStarted());
}

void TestFaultCourier::testEscapeDeletesBothAndNeverRestarts()
{
    // The server keeps the upload waiting, so the zip exists when the user gives up.
    TestHttpServer::Response held;
    held.hold = true;
    m_server->setResponse(QStringLiteral("/dump.php"), held);
    m_dialog = makeDialog(m_probe);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTest::mouseClick(child<QPushButton>("sendButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kWaitMs);
    QVERIFY(QFile::exists(zipPath()));

    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(m_dumpPath));
    QVERIFY(!QFile::exists(zipPath()));
    // A restart would have left its mark by now.
    QTest::qWait(500);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("restarted"))));
}

void TestFaultCourier::testDontSendRestarts()
{
    m_dialog = makeDialog(m_probe);
    m_dialog->show();
    QTest::mouseClick(child<QPushButton>("dontSendButton"), Qt::LeftButton);
    QVERIFY(!QFile::exists(m_dumpPath));
    QTRY_VERIFY_WITH_TIMEOUT(probeStarted(), kWaitMs);
    QVERIFY(m_server->requests().isEmpty());
}

void TestFaultCourier::testProgressWithoutTotal()
{
    m_dialog = makeDialog(m_probe);
    auto* progress = child<QProgressBar>("progressBar");
    m_dialog->onSendingProgress(30, 120);
    QCOMPARE(progress->maximum(), 120);
    QCOMPARE(progress->value(), 30);
    m_dialog->onSendingProgress(60, 0);
    QCOMPARE(progress->maximum(), 120);
    QCOMPARE(progress->value(), 30);
}

bool TestFaultCourier::sendAndExpectFailure()
{
    MessageBoxCloser closer;
    QTest::mouseClick(child<QPushButton>("sendButton"), Qt::LeftButton);
    if (!QTest::qWaitFor([&closer]() { return !closer.texts.isEmpty(); }, kWaitMs)) {
        return false;
    }
    return closer.texts == QStringList {"Error|Failed to send the report.<br>Check your Internet connection."};
}

void TestFaultCourier::testPlainHttpRefused()
{
    // A server that would take the report in clear text, where anyone on the way could read it.
    TestHttpServer plain;
    QVERIFY(plain.start());
    plain.setPage(QStringLiteral("/dump.php"), "thanks");
    m_dialog = std::make_unique<FaultCourier>(m_dumpPath, plain.url(QStringLiteral("/dump.php")).toString(), m_probe,
        QStringLiteral("Tavora"), QStringLiteral("0.1.0.29"), QStringLiteral("x64"), kOs, QString(), QString());
    m_dialog->show();
    QVERIFY(sendAndExpectFailure());
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("sendButton")->isEnabled(), kWaitMs);
    QVERIFY(plain.requests().isEmpty());
    QVERIFY(QFile::exists(m_dumpPath));
    QVERIFY(!QFile::exists(zipPath()));
    QVERIFY(!probeStarted());
}

void TestFaultCourier::testStalledUploadFails_data()
{
    QTest::addColumn<bool>("midUpload");
    QTest::addColumn<int>("trickleMs");
    QTest::addRow("takes the report and never answers") << false << 0;
    QTest::addRow("stops taking the report half way") << true << 0;
    // Never still for a stall's length, and never done.
    QTest::addRow("answers a byte at a time") << false << 100;
}

void TestFaultCourier::testStalledUploadFails()
{
    QFETCH(bool, midUpload);
    QFETCH(int, trickleMs);
    TestHttpServer::Response response;
    response.hold = !midUpload && trickleMs == 0;
    response.stallBody = midUpload;
    response.trickleIntervalMs = trickleMs;
    response.body = QByteArray(100000, 'k');
    m_server->setResponse(QStringLiteral("/dump.php"), response);
    if (midUpload) {
        // More than every buffer on the way holds, and nothing a zip could make smaller.
        QByteArray dump(24 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(
            reinterpret_cast<quint32*>(dump.data()), static_cast<qsizetype>(dump.size() / sizeof(quint32)));
        QFile file(m_dumpPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(dump), qint64(dump.size()));
    }
    m_dialog = makeDialog(m_probe);
    m_dialog->setStallTimeout(1000);
    m_dialog->setUploadTimeout(3000);
    m_dialog->show();

    QVERIFY(sendAndExpectFailure());
    QCOMPARE(m_server->requests().size(), 1);
    const TestHttpServer::Request request = m_server->requests().first();
    const qint64 length = request.headers.value("content-length").toLongLong();
    if (midUpload) {
        QVERIFY(request.body.size() < length);
    } else {
        QCOMPARE(qint64(request.body.size()), length);
    }
    // The failure path: the buttons work again, the zip is gone, the dump is kept for another try.
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("sendButton")->isEnabled(), kWaitMs);
    QVERIFY(child<QPushButton>("dontSendButton")->isEnabled());
    QVERIFY(!child<QPlainTextEdit>("plainTextEdit")->isReadOnly());
    QVERIFY(QFile::exists(m_dumpPath));
    QVERIFY(!QFile::exists(zipPath()));
    QVERIFY(!probeStarted());
}

QTEST_MAIN(TestFaultCourier)
#include "TestFaultCourier.moc"
