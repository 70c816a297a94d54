// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/WbaTestHost.h"

#include <QDir>
#include <QUrl>

#include "client/rpc/RPCObject.h"
#include "client/rpc/WbaFsRequestsHandlersFactory.h"
#include "client/rpc/WbaQcjModule.h"
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "client/rpc/WbaWebUiOrigin.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/BrowserSettings.h"
#include "wba/Client.h"
#include "wba/Entry.h"
#include "wba/JsVariant.h"
#include "wba/LifeSpanHandler.h"
#include "wba/SchemeInfo.h"
#include "wba/Settings.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

namespace
{
// The host "local_ui" is the name the file factory registers below, and the Origin header set in
// start carries the same scheme and host.
const QString kWebUiUrl = QStringLiteral("https://local_ui/index.html");
} // namespace

/** Keeps the page browser the engine reports; no other handlers. */
class WbaTestHost::Client : public WBA::Client, public WBA::LifeSpanHandler
{
public:
    WBA::RequestHandler* GetRequestHandler() override
    {
        return nullptr;
    }
    WBA::LifeSpanHandler* GetLifeSpanHandler() override
    {
        return this;
    }
    WBA::LoadHandler* GetLoadHandler() override
    {
        return nullptr;
    }
    WBA::DragHandler* GetDragHandler() override
    {
        return nullptr;
    }
    WBA::ContextMenuHandler* GetContextMenuHandler() override
    {
        return nullptr;
    }
    WBA::GeolocationHandler* GetGeolocationHandler() override
    {
        return nullptr;
    }
    bool OnProcessMessageReceived(
        std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>) override
    {
        return false;
    }
    // The mutex guards m_browser between these callbacks and browser(), which returns a shared
    // copy so the caller keeps the browser alive after the lock is released.
    void OnAfterCreated(std::shared_ptr<WBA::Browser> browser) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_browser = browser;
    }
    bool DoClose(std::shared_ptr<WBA::Browser>) override
    {
        return false;
    }
    void OnBeforeClose(std::shared_ptr<WBA::Browser>) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_browser.reset();
    }
    bool OnBeforePopup(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, const std::wstring&,
        const std::wstring&, WBA::WindowInfo&, std::shared_ptr<WBA::Client>&, WBA::BrowserSettings&) override
    {
        return true;
    }

    std::shared_ptr<WBA::Browser> browser()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_browser;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<WBA::Browser> m_browser;
};

// Only a global page makes an inner page, exposed as DesktopAPI, so the nesting stops at one
// level; the inner page is the one that stores messages.
WbaTestPage::WbaTestPage(bool isGlobal)
    : m_isGlobal(isGlobal)
{
    if (isGlobal) {
        m_desktopApi = std::make_shared<WbaTestPage>(false);
    }
}

bool WbaTestPage::CallFunction(
    const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& /*result*/)
{
    // Only the inner page answers, and only to onMessage; each argument's string is appended in
    // the order given, under the lock that messages() also takes.
    if (m_isGlobal || name != L"onMessage") {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& argument : arguments) {
        m_messages << QString::fromStdWString(argument.value.stringValue);
    }
    return true;
}

// Only the global page has a property, DesktopAPI, whose value is the inner page.
bool WbaTestPage::GetProperty(const std::wstring& name, WBA::JsVariant& value)
{
    if (!m_isGlobal || name != L"DesktopAPI") {
        return false;
    }
    value.SetObject(m_desktopApi);
    return true;
}

QStringList WbaTestPage::messages() const
{
    // The global page has no messages of its own and reads the inner page's, which takes its own
    // lock.
    if (m_isGlobal) {
        return m_desktopApi->messages();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

WbaTestHost::WbaTestHost() = default;

WbaTestHost::~WbaTestHost()
{
    stop();
}

bool WbaTestHost::start(
    const QSharedPointer<RPCObject>& root, bool logEnabled, const QString& localUi, const QString& shippedUi)
{
    if (!m_library.load()) {
        return false;
    }
    m_entry = m_library.entry();
    m_player = m_library.player(m_entry);
    if (!m_entry || !m_player) {
        return false;
    }
    m_client = std::make_shared<Client>();
    // The module, the file factory and every extra scheme are all set up before ExecuteProcess and
    // Initialize run below.
    m_module = std::make_unique<WbaQcjModule>(m_entry, root, QStringLiteral("https"), logEnabled);
    m_module->setWebUiUrl(QUrl(kWebUiUrl));
    // With localUi empty, no file factory is added, so nothing from here serves "local_ui".
    if (!localUi.isEmpty()) {
        const auto files = std::make_shared<WbaFsRequestsHandlersFactory>();
        files->setWebUiOrigin(WbaWebUiOrigin(QUrl(kWebUiUrl)));
        files->add(QStringLiteral("local_ui"), QDir(localUi));
        if (!shippedUi.isEmpty()) {
            files->addFallback(QDir(localUi), QDir(shippedUi));
        }
        m_module->factoriesManager()->add(files);
    }
    // Extra schemes are read at each start, so addCustomScheme only counts when called before
    // start.
    for (const auto& extra : m_extraSchemes) {
        WBA::SchemeInfo info;
        info.scheme = extra.first.toStdWString();
        info.factory = extra.second;
        info.isStandard = true;
        m_entry->AddCustomScheme(info);
    }
    // A non-negative result from ExecuteProcess ends start with false, as does a failed
    // Initialize.
    if (m_entry->ExecuteProcess(m_entry->CreateMainArgs(nullptr), nullptr) >= 0
        || !m_entry->Initialize(m_entry->CreateMainArgs(nullptr), m_entry->CreateSettings(), nullptr)) {
        return false;
    }
    const auto windowInfo = m_entry->CreateWindowInfo();
    const auto rect = m_entry->CreateWindowRect();
    rect->Set(0, 0, 800, 600);
    windowInfo->SetAsChild(m_entry->CreateWindowHandle(), rect);
    if (!m_entry->CreateBrowser(windowInfo, m_client, kWebUiUrl.toStdWString(), m_entry->CreateBrowserSettings())) {
        return false;
    }
    // The checks below run only after the engine is idle: the player must list a browser and the
    // client must have received OnAfterCreated.
    m_player->waitForIdle();
    if (m_player->browsers().empty() || !m_client->browser()) {
        return false;
    }
    // The page browser is taken as the last one the player lists; request() passes this value to
    // the player.
    m_browser = m_player->browsers().back();
    // The page's calls cross from "local_ui" to "api": the engine names the page's origin.
    m_player->setRequestHeader(m_browser, L"Origin", L"https://local_ui");
    // The page becomes the global object of that browser, so its DesktopAPI is what the page's
    // scripts reach.
    m_page = std::make_shared<WbaTestPage>();
    m_player->setPageGlobal(m_browser, m_page);
    return true;
}

void WbaTestHost::addCustomScheme(const QString& scheme, const std::shared_ptr<WBA::SchemeHandlerFactory>& factory)
{
    m_extraSchemes.emplace_back(scheme, factory);
}

void WbaTestHost::stop()
{
    // Without an entry there is nothing to stop, so a second stop, or the destructor after a stop,
    // returns at once.
    if (!m_entry) {
        return;
    }
    // The browser is closed while the engine still runs, and the player is given time to go idle
    // before Shutdown.
    if (const auto browser = m_client ? m_client->browser() : nullptr) {
        browser->GetHost()->CloseBrowser(true);
    }
    m_player->waitForIdle();
    m_entry->Shutdown();
    // Clearing the entry makes later stops return early; m_page is kept, so page() still gives the
    // last page's messages.
    m_entry = nullptr;
    m_player = nullptr;
    m_module.reset();
    m_client.reset();
}

WBA::Entry* WbaTestHost::entry() const
{
    return m_entry;
}

AbstractWbaPlayer* WbaTestHost::player() const
{
    return m_player;
}

WbaQcjModule* WbaTestHost::module() const
{
    return m_module.get();
}

std::weak_ptr<WBA::Browser> WbaTestHost::pageBrowser() const
{
    // Empty before start, after stop, and once OnBeforeClose has cleared the client's browser.
    return m_client ? m_client->browser() : nullptr;
}

std::shared_ptr<WbaTestPage> WbaTestHost::page() const
{
    return m_page;
}

WbaServedRequest WbaTestHost::request(const QString& method, const QString& url, const std::string& body)
{
    return m_player->request(m_browser, method.toStdWString(), url.toStdWString(), body);
}
