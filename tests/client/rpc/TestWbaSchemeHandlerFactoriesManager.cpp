// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <string>

#include <QTest>

#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/ResourceHandler.h"

namespace
{
/** A request that is only its URL. */
class UrlRequest : public WBA::Request
{
public:
    explicit UrlRequest(std::wstring url)
        : m_url(std::move(url))
    {
    }
    std::wstring GetUrl() override
    {
        return m_url;
    }
    void SetUrl(const std::wstring& url) override
    {
        m_url = url;
    }
    void SetMethod(const std::wstring&) override
    {
    }
    // Always reports GET, since SetMethod discards whatever method it is given.
    std::wstring GetMethod() override
    {
        return L"GET";
    }
    void SetPostData(std::shared_ptr<WBA::PostData>) override
    {
    }
    std::shared_ptr<WBA::PostData> GetPostData() override
    {
        return nullptr;
    }
    // Returns an empty string for every header name, so a request built from this class carries no
    // Origin or any other header.
    std::wstring GetHeader(const std::wstring&) override
    {
        return std::wstring();
    }

private:
    std::wstring m_url;
};

/** Accepts URLs that contain its word; makes the handler it was given, which may be none. */
class WordFactory : public WBA::SchemeHandlerFactory
{
public:
    WordFactory(std::wstring word, std::shared_ptr<WBA::ResourceHandler> handler)
        : m_word(std::move(word))
        , m_handler(std::move(handler))
    {
    }
    // Ignores the scheme and matches the word anywhere in the URL, so a factory built with "/"
    // accepts nearly every URL.
    bool CanHandle(const std::wstring&, const std::wstring& url) override
    {
        return url.find(m_word) != std::wstring::npos;
    }
    std::shared_ptr<WBA::ResourceHandler> Create(const std::wstring&, std::shared_ptr<WBA::Request>) override
    {
        // Counts every call, including ones that return a null handler, so a test can tell whether
        // the manager asked this factory at all.
        ++created;
        return m_handler;
    }

    int created = 0;

private:
    std::wstring m_word;
    std::shared_ptr<WBA::ResourceHandler> m_handler;
};

// A handler that is checked only by identity: it refuses every request and never yields response
// bytes.
class NamedHandler : public WBA::ResourceHandler
{
public:
    void Cancel() override
    {
    }
    void GetResponseHeaders(std::shared_ptr<WBA::Response>, std::int64_t&, std::wstring&) override
    {
    }
    WBA::ResourceResult ProcessRequest(std::shared_ptr<WBA::Request>, std::shared_ptr<WBA::Callback>) override
    {
        return WBA::ResourceResult::Refused;
    }
    bool ReadResponse(void*, std::int32_t, std::int32_t&, std::shared_ptr<WBA::Callback>) override
    {
        return false;
    }
};
} // namespace

/** The factories of the web UI's scheme, asked in the order they were added. */
class TestWbaSchemeHandlerFactoriesManager : public QObject
{
    Q_OBJECT

private slots:
    void testFirstAcceptingFactoryDecides();
    void testNoFactoryNoHandler();
};

void TestWbaSchemeHandlerFactoriesManager::testFirstAcceptingFactoryDecides()
{
    const auto apiHandler = std::make_shared<NamedHandler>();
    // The first factory accepts "api" but makes nothing: its answer stands, the second is not asked.
    const auto refusing = std::make_shared<WordFactory>(L"api", nullptr);
    // This factory's "/" also matches the api URL, so a nonzero count here would show the manager
    // had asked past the first accepting factory.
    const auto files = std::make_shared<WordFactory>(L"/", apiHandler);
    WbaSchemeHandlerFactoriesManager manager;
    manager.add(refusing);
    manager.add(files);
    // A null entry is added last, and the checks below expect both CanHandle and Create to keep
    // working with it present.
    manager.add(nullptr);

    // The first factory accepts "api" and returns null, and that null is the manager's answer: it
    // does not go on to the next factory.
    QVERIFY(!manager.Create(L"https", std::make_shared<UrlRequest>(L"https://api/app/uuid")));
    QCOMPARE(refusing->created, 1);
    QCOMPARE(files->created, 0);
    QCOMPARE(manager.Create(L"https", std::make_shared<UrlRequest>(L"https://local_ui/index.html")), apiHandler);
    QCOMPARE(files->created, 1);
    // CanHandle is true because a factory accepts the URL, even though that factory's Create
    // returns nothing.
    QVERIFY(manager.CanHandle(L"https", L"https://api/app/uuid"));
}

void TestWbaSchemeHandlerFactoriesManager::testNoFactoryNoHandler()
{
    WbaSchemeHandlerFactoriesManager manager;
    QVERIFY(!manager.CanHandle(L"https", L"https://api/app/uuid"));
    QVERIFY(!manager.Create(L"https", std::make_shared<UrlRequest>(L"https://api/app/uuid")));
    manager.add(std::make_shared<WordFactory>(L"api", std::make_shared<NamedHandler>()));
    // With one "api" factory, a URL without that word is neither accepted nor given a handler.
    QVERIFY(!manager.CanHandle(L"https", L"https://service.example/"));
    QVERIFY(!manager.Create(L"https", std::make_shared<UrlRequest>(L"https://service.example/")));
    // A null request gets no handler, even with an "api" factory registered.
    QVERIFY(!manager.Create(L"https", nullptr));
}

QTEST_APPLESS_MAIN(TestWbaSchemeHandlerFactoriesManager)
#include "TestWbaSchemeHandlerFactoriesManager.moc"
