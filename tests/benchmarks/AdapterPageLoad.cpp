// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Benchmark child: shows the page given as its second argument through the browser adapter named by
// its first ("cefview" or "ieview"), bound by absolute path from the program folder as tavdesk binds
// it and started with tavdesk's application object; prints "loaded <status>" at the first load end
// and stays until it is ended, so that the driver can read its memory at that moment.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QWidget>

#include "benchmarks/BenchmarkHost.h"
#include "benchmarks/NullClient.h"
#include "client/wbahost/CcAppWbaApp.h"
#include "client/wbahost/QtWbaNativeEventsFilter.h"
#include "wba/Browser.h"
#include "wba/Client.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/LifeSpanHandler.h"
#include "wba/LoadHandler.h"
#include "wba/Settings.h"
#include "wba/WindowInfo.h"

namespace
{

class FirstLoadClient : public NullClient, public WBA::LoadHandler, public WBA::LifeSpanHandler
{
public:
    /** A client that asks the created browser for urlAfterCreation, unless that is empty. */
    explicit FirstLoadClient(const std::wstring& urlAfterCreation)
        : m_urlAfterCreation(urlAfterCreation)
    {
    }
    WBA::LoadHandler* GetLoadHandler() override
    {
        return this;
    }
    WBA::LifeSpanHandler* GetLifeSpanHandler() override
    {
        return this;
    }
    void OnAfterCreated(std::shared_ptr<WBA::Browser> browser) override
    {
        // The host keeps its browsers, as tavdesk's client does; an adapter may keep none itself.
        m_browser = browser;
        if (!m_urlAfterCreation.empty()) {
            browser->GetMainFrame()->LoadUrl(m_urlAfterCreation);
        }
    }
    bool DoClose(std::shared_ptr<WBA::Browser>) override
    {
        return false;
    }
    void OnBeforeClose(std::shared_ptr<WBA::Browser>) override
    {
    }
    bool OnBeforePopup(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, const std::wstring&,
        const std::wstring&, WBA::WindowInfo&, std::shared_ptr<WBA::Client>&, WBA::BrowserSettings&) override
    {
        return true;
    }
    void OnLoadStart(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>) override
    {
    }
    void OnLoadEnd(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame, std::int32_t status) override
    {
        if (frame->IsMain() && !m_reported) {
            m_reported = true;
            std::printf("loaded %d\n", status);
            std::fflush(stdout);
        }
    }
    bool OnLoadError(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::int32_t code, const std::wstring&,
        const std::wstring&) override
    {
        std::printf("failed %d\n", code);
        std::fflush(stdout);
        return false;
    }

private:
    const std::wstring m_urlAfterCreation;
    std::shared_ptr<WBA::Browser> m_browser;
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WBA::Entry* entry = BenchmarkHost::bindAdapter(app.arguments().value(1));
    if (!entry) {
        return 2;
    }
    // Every native message passes the adapter first, as in tavdesk.
    QtWbaNativeEventsFilter nativeEvents(entry);
    app.installNativeEventFilter(&nativeEvents);
    const auto args = entry->CreateMainArgs(nullptr);
    const auto hostApp = std::make_shared<CcAppWbaApp>();
    if (entry->ExecuteProcess(args, hostApp) != -1 || !entry->Initialize(args, entry->CreateSettings(), hostApp)) {
        return 3;
    }
    QWidget window;
    const auto info = BenchmarkHost::fill(*entry, window, 800, 600);
    // As tavdesk's web view does: Internet Explorer gets its address once the browser exists.
    WBA::EngineInfo engine;
    entry->GetEngineInfo(engine);
    const std::wstring url = app.arguments().value(2).toStdWString();
    const bool urlAfterCreation = engine.shortName == L"IE";
    if (!entry->CreateBrowser(info, std::make_shared<FirstLoadClient>(urlAfterCreation ? url : std::wstring()),
            urlAfterCreation ? std::wstring() : url, entry->CreateBrowserSettings())) {
        return 4;
    }
    return app.exec();
}
