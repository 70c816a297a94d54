// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <vector>

#include <QTest>

#include "support/TavdeskProcessFixture.h"
#include "support/TestHttpServer.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;
} // namespace

/**
 * Several real tavdesk programs of the fixture on one X server, as test programs that run at once
 * share the test command's display: each fixture's shut-down must end its own program only.
 */
class TestTavdeskProcessFixture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testShutDownEndsOnlyItsOwnProgram_data();
    void testShutDownEndsOnlyItsOwnProgram();

private:
    /** Starts one more program, with a page of its own; false when it did not show the page. */
    bool startProgram();

    std::vector<std::unique_ptr<TestHttpServer>> m_pages;
    std::vector<std::unique_ptr<TavdeskProcessFixture>> m_programs;
};

void TestTavdeskProcessFixture::init()
{
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/libcefview.so")));
}

void TestTavdeskProcessFixture::cleanup()
{
    m_programs.clear();
    m_pages.clear();
}

bool TestTavdeskProcessFixture::startProgram()
{
    auto page = std::make_unique<TestHttpServer>();
    auto program = std::make_unique<TavdeskProcessFixture>();
    if (!page->start() || !program->isValid()) {
        return false;
    }
    page->setPage(QStringLiteral("/desktop_init/"),
        "<html><body onload=\"var r = new XMLHttpRequest(); r.open('GET', '/loaded'); r.send();\">UI</body></html>");
    page->setPage(QStringLiteral("/loaded"), "ok");
    program->settings().setValue(QStringLiteral("webUiUrl"), page->url(QStringLiteral("/desktop_init/")).toString());
    if (!program->start()) {
        return false;
    }
    // The page asks for /loaded from the main window, which then watches for the shut-down.
    TestHttpServer* served = page.get();
    const bool loaded = QTest::qWaitFor(
        [served] {
            const QList<TestHttpServer::Request> requests = served->requests();
            for (const TestHttpServer::Request& request : requests) {
                if (request.target == "/loaded") {
                    return true;
                }
            }
            return false;
        },
        kWaitMs);
    m_pages.push_back(std::move(page));
    m_programs.push_back(std::move(program));
    return loaded;
}

void TestTavdeskProcessFixture::testShutDownEndsOnlyItsOwnProgram_data()
{
    QTest::addColumn<int>("programs");

    QTest::addRow("two") << 2;
    QTest::addRow("three") << 3;
}

void TestTavdeskProcessFixture::testShutDownEndsOnlyItsOwnProgram()
{
    QFETCH(int, programs);
    for (int i = 0; i < programs; ++i) {
        QVERIFY2(startProgram(), qPrintable(m_programs.empty() ? QString() : m_programs.back()->errorOutput()));
    }
    // One after the other, each ends its own; the ones still to go keep running meanwhile.
    for (size_t ended = 0; ended < m_programs.size(); ++ended) {
        QVERIFY2(m_programs[ended]->shutDown(), qPrintable(m_programs[ended]->errorOutput()));
        for (size_t later = ended + 1; later < m_programs.size(); ++later) {
            // A shut-down that reached it would have ended it about as soon as the one it was meant for.
            QVERIFY2(!m_programs[later]->process().waitForFinished(2000), qPrintable(m_programs[later]->errorOutput()));
        }
    }
}

QTEST_MAIN(TestTavdeskProcessFixture)
#include "TestTavdeskProcessFixture.moc"
