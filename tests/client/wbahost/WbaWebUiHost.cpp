// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/WbaWebUiHost.h"

#include <mutex>
#include <string>
#include <vector>

#include <QDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include "client/rpc/RPCObject.h"
#include "client/settings/AppInfo.h"
#include "client/settings/CcAppFolders.h"
#include "client/wbahost/CcAppWbaClient.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/CcAppWbaWebView.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "wba/Browser.h"
#include "wba/Frame.h"
#include "wba/JScript.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsValue.h"

namespace
{
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;

/** Keeps the outcome of one page function call, which may come on an engine thread. */
class EvaluationResult : public WBA::JsFunctionCallback
{
public:
    void OnResult(const std::wstring& /*objectPath*/, const std::wstring& /*functionName*/, bool success,
        const WBA::JsValue& result, const void* /*userToken*/) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_text = success && result.type == WBA::JsValueType::String ? QString::fromStdWString(result.stringValue)
                                                                    : QString();
    }
    bool isDone()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_done;
    }
    QString text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    bool m_done = false;
    QString m_text;
};
} // namespace

WbaWebUiHost::WbaWebUiHost(const QString& adapterFileName)
    : m_library(std::make_shared<WbaEntryLibrary>(adapterFileName))
{
    m_window.setWindowTitle(productName());
    m_window.resize(kWindowWidth, kWindowHeight);
    auto* layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
}

WbaWebUiHost::~WbaWebUiHost()
{
    close(10000);
}

bool WbaWebUiHost::bind()
{
    return loadWbaEntry(*m_library);
}

bool WbaWebUiHost::startEngine()
{
    // The page's settings live in a SQLite file of the profile, as the core services keep them.
    const CcAppFolders folders;
    QDir().mkpath(folders.appDataDir());
    m_settingsTable = QSharedPointer<SqlSettingsTable>::create(QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        QDir(folders.appDataDir()).filePath(QStringLiteral("db.sqlite")), QString()));
    m_core = QSharedPointer<CcAppWbaCore>::create(nullptr, nullptr, m_library, nullptr);
    m_core->setWebUiSettingsTable(m_settingsTable);
    return m_core->init(0, nullptr) && !m_core->isEngineSubProcess();
}

bool WbaWebUiHost::createBrowser()
{
    m_webView = new CcAppWbaWebView(m_core, &m_window);
    m_window.layout()->addWidget(m_webView);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window)) {
        return false;
    }
    QObject::connect(m_webView, &CcAppWbaWebView::ready, [this]() { m_ready = true; });
    // The main window's address where the engine can show the web UI; with an Internet Explorer
    // too old for it the program would send the service's own page instead.
    return m_webView->createBrowser(QUrl(webUiBaseUrl()));
}

bool WbaWebUiHost::waitForReady(int timeoutMs)
{
    return QTest::qWaitFor([this]() { return m_ready; }, timeoutMs);
}

bool WbaWebUiHost::push(const QJsonObject& message)
{
    return m_core && m_core->rpcRoot() && m_core->rpcRoot()->pushMessage(message);
}

QString WbaWebUiHost::evaluate(const QString& expression, int timeoutMs)
{
    const std::shared_ptr<WBA::Browser> browser = m_webView ? m_webView->mainBrowser().lock() : nullptr;
    const std::shared_ptr<WBA::Frame> frame = browser ? browser->GetMainFrame() : nullptr;
    const std::shared_ptr<WBA::JScript> script = frame ? frame->GetJScript() : nullptr;
    if (!script) {
        return QString();
    }
    std::vector<WBA::JsValue> arguments(1);
    arguments[0].SetString(expression.toStdWString());
    const auto result = std::make_shared<EvaluationResult>();
    if (!script->ExecuteJsFunction(std::wstring(), L"eval", &arguments, result, nullptr)
        || !QTest::qWaitFor([&result]() { return result->isDone(); }, timeoutMs)) {
        return QString();
    }
    return result->text();
}

QImage WbaWebUiHost::screenshot()
{
    // Painted by the widgets rather than read from the screen: other tests' windows may share the
    // display and lie over this one.
    return m_window.grab().toImage();
}

bool WbaWebUiHost::close(int timeoutMs)
{
    if (!m_core) {
        return true;
    }
    bool closed = true;
    if (m_webView) {
        closed = false;
        QObject::connect(m_webView, &CcAppWbaWebView::readyToClose, [&closed]() { closed = true; });
        m_webView->prepareToClose();
        closed = QTest::qWaitFor([&closed]() { return closed; }, timeoutMs);
        m_window.hide();
        delete m_webView;
        m_webView = nullptr;
    }
    m_core->shutdownEngine();
    m_core.reset();
    m_settingsTable.reset();
    return closed;
}
