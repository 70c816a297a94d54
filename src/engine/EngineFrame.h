// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPointer>
#include <QWebFrame>

#include "engine/CefBrowser.h"
#include "engine/CefFrame.h"
#include "engine/CefRefPtr.h"

/** A CefFrame over one QWebFrame of a browser's page; inert once the frame is gone. */
class EngineFrame : public CefFrame
{
public:
    EngineFrame(CefRefPtr<CefBrowser> browser, QWebFrame* frame);

    bool IsValid() override;
    void LoadURL(const CefString& url) override;
    void LoadRequest(CefRefPtr<CefRequest> request) override;
    CefString GetURL() override;
    CefString GetName() override;
    bool IsMain() override;
    std::int64_t GetIdentifier() override;
    CefRefPtr<CefBrowser> GetBrowser() override;
    CefRefPtr<CefV8Context> GetV8Context() override;

    /** The identifier of frame, given on first use and kept while the frame lives. */
    static std::int64_t identifierOf(QWebFrame* frame);

private:
    CefRefPtr<CefBrowser> m_browser;
    QPointer<QWebFrame> m_frame;
    const std::int64_t m_id;
    const bool m_main;
};
