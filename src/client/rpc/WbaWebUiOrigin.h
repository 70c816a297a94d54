// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QUrl>

namespace WBA
{
class Request;
}

/**
 * The origin of the web UI's start URL, and whether a request or a frame speaks for it. Only the
 * web UI's own frames may call the program or read its files. A value; set up before the engine
 * starts, then only read, from any thread.
 */
class WbaWebUiOrigin
{
public:
    /** No origin: nothing speaks for the web UI. */
    WbaWebUiOrigin() = default;
    explicit WbaWebUiOrigin(const QUrl& webUiUrl);

    /** "scheme://host", with ":port" when it is not the scheme's default; empty for an opaque origin. */
    static QString originOf(const QUrl& url);

    QString origin() const;
    /** Whether a frame showing url is of the web UI's origin. */
    bool isOwnFrameUrl(const QString& url) const;
    /** Whether request may reach the program: it names the web UI's origin, or none at all. */
    bool admits(WBA::Request& request) const;

private:
    QString m_origin;
};
