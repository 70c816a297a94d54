// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Benchmark child: shows the page given as its one argument through cefview, bound from the
// program folder as tavdesk binds it, prints "loaded <status>" at the first load end and stays
// until it is ended, so that the driver can read its memory at that moment.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

#include "wba/Browser.h"
#include "wba/Client.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/LoadHandler.h"
#include "wba/Settings.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

namespace
{

// Only the load handler is provided; every other handler getter returns null.
class FirstLoadClient : public WBA::Client, public WBA::LoadHandler
{
public:
    WBA::RequestHandler* GetRequestHandler() override
    {
        return nullptr;
    }
    WBA::LifeSpanHandler* GetLifeSpanHandler() override
    {
        return nullptr;
    }
    WBA::LoadHandler* GetLoadHandler() override
    {
        return this;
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
    void OnLoadStart(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>) override
    {
    }
    void OnLoadEnd(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame, std::int32_t status) override
    {
        // Sub-frame ends and every end after the first main-frame end print nothing, so the driver
        // sees one "loaded" line.
        if (frame->IsMain() && !m_reported) {
            m_reported = true;
            std::printf("loaded %d\n", status);
            // stdout may be a pipe and then fully buffered; without the flush the line could stay
            // buffered while the process waits in exec.
            std::fflush(stdout);
        }
    }
    bool OnLoadError(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::int32_t code, const std::wstring&,
        const std::wstring&) override
    {
        // Unlike "loaded", a line is printed for each load error, sub-frames included.
        std::printf("failed %d\n", code);
        std::fflush(stdout);
        return false;
    }

private:
    // Set at the first main-frame load end and never cleared.
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An absolute path from the executable's folder, so the bind does not depend on the working
    // directory or the library search path.
    QLibrary adapter(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("libcefview.so")));
    const auto entryFunction = reinterpret_cast<WBA::EntryFunction>(adapter.resolve(WBA::EntryFunctionName));
    WBA::Entry* entry = entryFunction ? entryFunction(WBA::InterfaceVersion) : nullptr;
    // A missing library, a missing entry symbol or a null entry all end the run with 2.
    if (!entry) {
        std::fprintf(stderr, "cannot bind cefview: %s\n", qUtf8Printable(adapter.errorString()));
        return 2;
    }
    const auto args = entry->CreateMainArgs(nullptr);
    // Any result but -1 from ExecuteProcess, or a failed Initialize, ends the program with 3
    // before any window is made.
    if (entry->ExecuteProcess(args, nullptr) != -1 || !entry->Initialize(args, entry->CreateSettings(), nullptr)) {
        return 3;
    }
    QWidget window;
    // The same 800x600 size is given to the window and to the browser's rect below, so the browser
    // covers the whole window.
    window.resize(800, 600);
    window.show();
    const auto parent = entry->CreateWindowHandle();
    parent->SetHandle(window.winId());
    const auto rect = entry->CreateWindowRect();
    rect->Set(0, 0, 800, 600);
    const auto info = entry->CreateWindowInfo();
    info->SetAsChild(parent, rect);
    // The first argument is the address; when it is absent, value(1) gives an empty string.
    if (!entry->CreateBrowser(info, std::make_shared<FirstLoadClient>(), app.arguments().value(1).toStdWString(),
            entry->CreateBrowserSettings())) {
        return 4;
    }
    // The event loop runs until the process is ended from outside; exit codes 2, 3 and 4 mark a
    // failed bind, a failed start and a failed browser creation.
    return app.exec();
}
