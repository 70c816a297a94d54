// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include "support/wba/FakeJsObject.h"
#include "support/wba/WbaRecorderLibrary.h"
#include "support/wba/WbaServedRequest.h"

class AbstractWbaPlayer;
class RPCObject;
class WbaQcjModule;

namespace WBA
{
class Browser;
class Entry;
class SchemeHandlerFactory;
} // namespace WBA

/** The page of the test browser: DesktopAPI.onMessage keeps every text it is called with. */
class WbaTestPage : public FakeJsObject
{
public:
    explicit WbaTestPage(bool isGlobal = true);

    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override;
    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override;

    /** The texts DesktopAPI.onMessage received, in order. */
    QStringList messages() const;

private:
    bool m_isGlobal = true;
    std::shared_ptr<WbaTestPage> m_desktopApi;
    mutable std::mutex m_mutex;
    QStringList m_messages;
};

/**
 * A host for tests of the page's requests and pushes: binds the recording adapter, registers the
 * web UI's "https" scheme with the "api" calls and the "local_ui" file server the way the browser
 * core does, starts the engine and opens the page browser.
 */
class WbaTestHost
{
public:
    WbaTestHost();
    ~WbaTestHost();
    WbaTestHost(const WbaTestHost&) = delete;
    WbaTestHost& operator=(const WbaTestHost&) = delete;

    /** Registers one more scheme with its own factory at the next start. */
    void addCustomScheme(const QString& scheme, const std::shared_ptr<WBA::SchemeHandlerFactory>& factory);
    /** Starts with calls reaching root; "local_ui" serves localUi with shippedUi as fallback when set. */
    bool start(const QSharedPointer<RPCObject>& root, bool logEnabled, const QString& localUi = QString(),
        const QString& shippedUi = QString());
    /** Closes the page browser and stops the engine. */
    void stop();

    WBA::Entry* entry() const;
    AbstractWbaPlayer* player() const;
    WbaQcjModule* module() const;
    /** The page browser, as the web view would hold it. */
    std::weak_ptr<WBA::Browser> pageBrowser() const;
    std::shared_ptr<WbaTestPage> page() const;
    /** Plays one request of the page browser through the engine's IO thread. */
    WbaServedRequest request(const QString& method, const QString& url, const std::string& body = std::string());

private:
    class Client;

    WbaRecorderLibrary m_library;
    WBA::Entry* m_entry = nullptr;
    AbstractWbaPlayer* m_player = nullptr;
    std::shared_ptr<Client> m_client;
    std::unique_ptr<WbaQcjModule> m_module;
    std::shared_ptr<WbaTestPage> m_page;
    std::vector<std::pair<QString, std::shared_ptr<WBA::SchemeHandlerFactory>>> m_extraSchemes;
    int m_browser = 0;
};
