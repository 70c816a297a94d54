// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>

#include "client/rpc/RPCObjectT.h"
#include "support/WbaTestHost.h"

// Tests the file server for the "local_ui" host. Each test starts WbaTestHost with a per-user
// folder and a shipped folder laid out in a temporary directory, plays GET requests, and checks
// the status, MIME type, length and body. A file is looked for first in the per-user copy and then
// in the shipped copy. A path that leaves the folders gets 404, whether by dot-dot, encoded
// slashes, an absolute path, a zero byte or a link pointing outside, and a file that cannot be
// read gets 523. TestApiRoot answers "api/app/uuid", so the test can show that the api handler
// wins over a file at the same path. Q_DECLARE_METATYPE lets WbaServedRequest::Outcome be held in
// a QVariant.
Q_DECLARE_METATYPE(WbaServedRequest::Outcome)

namespace
{
// Creates missing parent folders first; returns true only if the file opened and every byte was
// written.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

/** An "api" object that says it was reached, so a file of the same path would show. */
class TestApiApp : public RPCObjectT<TestApiApp>
{
    Q_OBJECT

public:
    using RPCObjectT<TestApiApp>::RPCObjectT;

    // Answers with a fixed text, so a reply from the api can be told apart from the file stored at
    // app/uuid in the folder.
    Q_INVOKABLE bool uuid(Value /*arguments*/, Value& result)
    {
        result = QStringLiteral("from api");
        setResult(result);
        return true;
    }
};

/** The root of the "api" calls in these tests. */
class TestApiRoot : public RPCObjectT<TestApiRoot>
{
    Q_OBJECT
    Q_PROPERTY(RPCObject* app READ app)

public:
    TestApiRoot()
        : m_app(new TestApiApp(this))
    {
    }
    RPCObject* app() const
    {
        return m_app;
    }

private:
    TestApiApp* m_app;
};

/**
 * The "local_ui" file server as the engine plays it: the per-user copy, the shipped copy as
 * fallback, and nothing outside the two folders.
 */
class TestWbaFsRequestsHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testServes_data();
    void testServes();
    void testUnreadableFile();
    void testPipesAndDevicesAreNoFiles_data();
    void testPipesAndDevicesAreNoFiles();
    void testSwappedLinkNeverLeadsOutside();
    void testApiNeverLooksInFolders();
    void testShippedCopy();

private:
    QString localUi() const;
    QString shippedUi() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WbaTestHost> m_host;
};

// The per-user copy, under data/html_ui/online in the temporary folder.
QString TestWbaFsRequestsHandler::localUi() const
{
    return m_dir->filePath(QStringLiteral("data/html_ui/online"));
}

// The shipped copy, under program/html_ui/online in the temporary folder.
QString TestWbaFsRequestsHandler::shippedUi() const
{
    return m_dir->filePath(QStringLiteral("program/html_ui/online"));
}

void TestWbaFsRequestsHandler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // index.html exists in both copies with different content, so a reply shows which copy served
    // it.
    QVERIFY(writeFile(localUi() + QStringLiteral("/index.html"), "<html>user copy</html>"));
    QVERIFY(writeFile(localUi() + QStringLiteral("/a b.txt"), "blank"));
    QVERIFY(writeFile(localUi() + QStringLiteral("/sub/style.css"), "body {}"));
    QVERIFY(writeFile(localUi() + QStringLiteral("/app/uuid"), "a file, not the call"));
    QVERIFY(writeFile(shippedUi() + QStringLiteral("/index.html"), "<html>shipped copy</html>"));
    QVERIFY(writeFile(shippedUi() + QStringLiteral("/only-shipped.js"), "var shipped = 1;"));
    // What a page must never read: beside the folders and above them.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("data/html_ui/secret.txt")), "secret"));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("data/secret.txt")), "secret"));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("outside/secret.txt")), "secret"));
    // Makes three symbolic links in the per-user folder: one to a file outside, one to a folder
    // outside, and one to a file inside.
    QVERIFY(QFile::link(
        m_dir->filePath(QStringLiteral("outside/secret.txt")), localUi() + QStringLiteral("/link-out.txt")));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("outside")), localUi() + QStringLiteral("/dir-out")));
    QVERIFY(QFile::link(localUi() + QStringLiteral("/index.html"), localUi() + QStringLiteral("/link-in.html")));

    m_host = std::make_unique<WbaTestHost>();
    // This start overload takes the per-user folder and then the shipped folder.
    QVERIFY(m_host->start(QSharedPointer<TestApiRoot>::create(), false, localUi(), shippedUi()));
}

void TestWbaFsRequestsHandler::cleanup()
{
    m_host.reset();
    m_dir.reset();
}

void TestWbaFsRequestsHandler::testServes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QByteArray>("body");

    const QByteArray user("<html>user copy</html>");
    QTest::addRow("file of the user copy") << "https://local_ui/index.html" << 200 << "text/html" << user;
    // An empty path serves index.html, but "/" names the folder itself and gets 523, the same
    // status an unreadable file gets.
    QTest::addRow("empty path: index.html") << "https://local_ui" << 200 << "text/html" << user;
    QTest::addRow("file in a subfolder") << "https://local_ui/sub/style.css" << 200 << "text/css"
                                         << QByteArray("body {}");
    // Present only in the shipped copy, so this row is served by the fallback; each MIME type
    // follows the file's extension.
    QTest::addRow("only in the shipped copy")
        << "https://local_ui/only-shipped.js" << 200 << "application/javascript" << QByteArray("var shipped = 1;");
    QTest::addRow("encoded blank decoded")
        << "https://local_ui/a%20b.txt" << 200 << "text/plain" << QByteArray("blank");
    QTest::addRow("host in capitals") << "https://LOCAL_UI/index.html" << 200 << "text/html" << user;
    QTest::addRow("query ignored") << "https://local_ui/index.html?uuid=1" << 200 << "text/html" << user;
    QTest::addRow("link inside the folder") << "https://local_ui/link-in.html" << 200 << "text/html" << user;
    QTest::addRow("\"/\" names the folder itself") << "https://local_ui/" << 523 << "" << QByteArray();
    QTest::addRow("missing in both copies") << "https://local_ui/missing.txt" << 404 << "" << QByteArray();
    // Each of these paths points at a file beside or above the folder, and each must get 404 with
    // no body.
    QTest::addRow("dot dot") << "https://local_ui/../secret.txt" << 404 << "" << QByteArray();
    QTest::addRow("dot dot twice") << "https://local_ui/../../secret.txt" << 404 << "" << QByteArray();
    QTest::addRow("encoded dot dot") << "https://local_ui/%2e%2e/secret.txt" << 404 << "" << QByteArray();
    QTest::addRow("encoded dot dot, capitals")
        << "https://local_ui/%2E%2E/%2E%2E/secret.txt" << 404 << "" << QByteArray();
    QTest::addRow("encoded slash") << "https://local_ui/..%2Fsecret.txt" << 404 << "" << QByteArray();
    QTest::addRow("encoded slash from a subfolder")
        << "https://local_ui/sub/..%2F..%2F..%2Fsecret.txt" << 404 << "" << QByteArray();
    QTest::addRow("all encoded") << "https://local_ui/%2e%2e%2f%2e%2e%2fsecret.txt" << 404 << "" << QByteArray();
    QTest::addRow("encoded absolute path") << "https://local_ui/%2Fetc%2Fpasswd" << 404 << "" << QByteArray();
    // A zero byte in the decoded path gets 404 rather than serving index.html.
    QTest::addRow("encoded zero byte") << "https://local_ui/index.html%00.png" << 404 << "" << QByteArray();
    // Links leading out of the folder are refused, while link-in.html above is served.
    QTest::addRow("link to a file outside") << "https://local_ui/link-out.txt" << 404 << "" << QByteArray();
    QTest::addRow("link to a folder outside") << "https://local_ui/dir-out/secret.txt" << 404 << "" << QByteArray();
}

void TestWbaFsRequestsHandler::testServes()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(QString, mimeType);
    QFETCH(QByteArray, body);

    const WbaServedRequest served = m_host->request(QStringLiteral("GET"), url);
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::Served);
    QCOMPARE(served.status, status);
    QCOMPARE(QString::fromStdWString(served.mimeType), mimeType);
    QCOMPARE(QByteArray::fromStdString(served.body), body);
    // The length is the body size on success and -1 on every error row.
    QCOMPARE(served.length, status == 200 ? std::int64_t(body.size()) : std::int64_t(-1));
}

void TestWbaFsRequestsHandler::testUnreadableFile()
{
    QVERIFY(writeFile(localUi() + QStringLiteral("/locked.txt"), "locked"));
    // Removes all permissions; the probe then shows whether this user can still open the file.
    QVERIFY(QFile::setPermissions(localUi() + QStringLiteral("/locked.txt"), QFileDevice::Permissions()));
    QFile probe(localUi() + QStringLiteral("/locked.txt"));
    if (probe.open(QIODevice::ReadOnly)) {
        QSKIP("This user reads files without read permission (root).");
    }
    const WbaServedRequest served
        = m_host->request(QStringLiteral("GET"), QStringLiteral("https://local_ui/locked.txt"));
    // A file that exists but cannot be opened gets 523, not 404.
    QCOMPARE(served.status, 523);
    QVERIFY(served.body.empty());
}

void TestWbaFsRequestsHandler::testPipesAndDevicesAreNoFiles_data()
{
    QTest::addColumn<QStringList>("make");
    // Nobody ever writes to the pipe: opening it to read would wait for ever.
    QTest::addRow("named pipe") << QStringList {QStringLiteral("mkfifo"), QStringLiteral("%1")};
    // A character device made with mknod.
    QTest::addRow("device") << QStringList {
        QStringLiteral("mknod"), QStringLiteral("%1"), QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("5")};
}

void TestWbaFsRequestsHandler::testPipesAndDevicesAreNoFiles()
{
    QFETCH(QStringList, make);
    const QString path = localUi() + QStringLiteral("/special");
    // The first item is the program to run, and "%1" in the rest becomes the path.
    const QString program = make.takeFirst();
    make.replaceInStrings(QStringLiteral("%1"), path);
    if (QProcess::execute(program, make) != 0) {
        QSKIP("this user may not make such a file");
    }
    const WbaServedRequest served = m_host->request(QStringLiteral("GET"), QStringLiteral("https://local_ui/special"));
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::Served);
    // A special file is not a regular file: it gets 404 with no body, and the request is served
    // rather than left waiting.
    QCOMPARE(served.status, 404);
    QVERIFY(served.body.empty());
    // The server goes on serving.
    QCOMPARE(m_host->request(QStringLiteral("GET"), QStringLiteral("https://local_ui/index.html")).status, 200);
}

void TestWbaFsRequestsHandler::testSwappedLinkNeverLeadsOutside()
{
    // A link in the folder flips between a file inside and the secret outside while the page
    // reads it over and over: whatever the timing, the secret is never served.
    const QString link = localUi() + QStringLiteral("/flipping.txt");
    const QString inside = localUi() + QStringLiteral("/index.html");
    const QString outside = m_dir->filePath(QStringLiteral("outside/secret.txt"));
    const QString staged = localUi() + QStringLiteral("/.staged");
    QVERIFY(QFile::link(inside, link));
    std::atomic<bool> stop {false};
    std::atomic<int> flips {0};
    // Makes a new link at .staged and renames it over flipping.txt, so the link name always exists
    // and points either inside or outside.
    std::thread flipper([&]() {
        const QByteArray stagedName = QFile::encodeName(staged);
        const QByteArray linkName = QFile::encodeName(link);
        for (bool out = true; !stop; out = !out) {
            QFile::remove(staged);
            if (QFile::link(out ? outside : inside, staged)
                && std::rename(stagedName.constData(), linkName.constData()) == 0) {
                // Counts only the swaps that took effect.
                ++flips;
            }
        }
    });
    int served = 0;
    int leaked = 0;
    constexpr int kReads = 3000;
    for (int i = 0; i < kReads; ++i) {
        const WbaServedRequest read
            = m_host->request(QStringLiteral("GET"), QStringLiteral("https://local_ui/flipping.txt"));
        // A read counts as served only on 200, and leaked counts any body holding the secret text.
        served += read.status == 200 ? 1 : 0;
        leaked += QByteArray::fromStdString(read.body).contains("secret") ? 1 : 0;
    }
    // Stops and joins the flipper before checking, so flips is final.
    stop = true;
    flipper.join();
    QCOMPARE(leaked, 0);
    // Both sides of the race were met: some reads found the file inside, and the link did flip.
    QVERIFY(served > 0);
    // Not every read succeeded, which shows the outside target was met and refused.
    QVERIFY(served < kReads);
    QVERIFY(flips > 100);
}

void TestWbaFsRequestsHandler::testApiNeverLooksInFolders()
{
    // The folder holds a file at the path of the call; the "api" factory comes first and wins.
    const WbaServedRequest served
        = m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/app/uuid"), "[]");
    QCOMPARE(served.status, 200);
    QCOMPARE(QString::fromStdString(served.body), QStringLiteral("[\n    \"from api\"\n]\n"));
    // Hosts neither factory knows go to the network.
    QCOMPARE(m_host->request(QStringLiteral("GET"), QStringLiteral("https://service.example/index.html")).outcome,
        WbaServedRequest::Outcome::Network);
}

void TestWbaFsRequestsHandler::testShippedCopy()
{
    // The copy installed beside the program: its descriptor lists every file with its hash.
    const QDir shipped(QStringLiteral(TAV_BIN_DIR "/html_ui/online"));
    // The descriptor sits in the installed copy; each file name has its first character dropped by
    // mid(1) before it is joined to the folder.
    QFile descriptorFile(shipped.filePath(QStringLiteral("file_desc.json")));
    QVERIFY(descriptorFile.open(QIODevice::ReadOnly));
    const QJsonObject descriptor = QJsonDocument::fromJson(descriptorFile.readAll()).object();
    // version must be a non-empty string and baseUrl must be a string.
    QVERIFY(!descriptor.value(QStringLiteral("version")).toString().isEmpty());
    QVERIFY(descriptor.value(QStringLiteral("baseUrl")).isString());
    const QJsonArray files = descriptor.value(QStringLiteral("files")).toArray();
    QVERIFY(!files.isEmpty());
    for (const QJsonValue& entry : files) {
        QFile file(shipped.filePath(entry.toObject().value(QStringLiteral("name")).toString().mid(1)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Each file's SHA-256 in hex must equal the hash listed for it.
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()),
            entry.toObject().value(QStringLiteral("hash")).toString());
    }

    // Served as the fallback of an empty per-user folder.
    m_host.reset();
    // Restarts the host with an empty per-user folder, so every file must come from the shipped
    // copy.
    const QString empty = m_dir->filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    m_host = std::make_unique<WbaTestHost>();
    QVERIFY(m_host->start(QSharedPointer<TestApiRoot>::create(), false, empty, shipped.absolutePath()));
    const WbaServedRequest served
        = m_host->request(QStringLiteral("GET"), QStringLiteral("https://local_ui/index.html"));
    QCOMPARE(served.status, 200);
    QCOMPARE(QString::fromStdWString(served.mimeType), QStringLiteral("text/html"));
    // The shipped index.html is expected to mention DesktopAPI.
    QVERIFY(QByteArray::fromStdString(served.body).contains("DesktopAPI"));
}

QTEST_GUILESS_MAIN(TestWbaFsRequestsHandler)
#include "TestWbaFsRequestsHandler.moc"
