// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "WbaFsRequestsHandler.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include "wba/Callback.h"
#include "wba/Request.h"
#include "wba/Response.h"

namespace
{
// Answers a browser resource request with a file taken from a folder or, failing that, from a
// fallback folder. ProcessRequest maps the URL path to a file, opens it, and records status, size
// and MIME type in members that GetResponseHeaders then reports and ReadResponse reads from, so
// ProcessRequest must come first. After refuse, every later request gets 404.
const QString kIndexPath = QStringLiteral("/index.html");

/** Whether path is folder itself or lies below it; both are clean absolute paths. */
bool isWithin(const QString& path, const QString& folder)
{
    // With "/srv/ui", the path "/srv/ui/a.css" is inside but "/srv/ui2/a.css" is not, because the
    // prefix gets a trailing slash.
    if (path == folder) {
        return true;
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}
} // namespace

WbaFsRequestsHandler::WbaFsRequestsHandler(
    const QSharedPointer<QMimeDatabase>& mimeDatabase, const QDir& folder, const QDir& fallback)
    : m_mimeDatabase(mimeDatabase)
    , m_folder(folder)
    , m_fallback(fallback)
{
}

WbaFsRequestsHandler::~WbaFsRequestsHandler() = default;

void WbaFsRequestsHandler::Cancel()
{
}

void WbaFsRequestsHandler::GetResponseHeaders(
    std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& redirectUrl)
{
    Q_UNUSED(redirectUrl)
    if (response) {
        // These values are the ones recorded by the last ProcessRequest.
        response->SetStatus(m_status);
        response->SetMimeType(m_mimeType);
    }
    responseLength = m_size;
}

WBA::ResourceResult WbaFsRequestsHandler::ProcessRequest(
    std::shared_ptr<WBA::Request> request, std::shared_ptr<WBA::Callback> callback)
{
    // A missing request or an empty URL path serves index.html; dropping the leading slash turns
    // "/css/a.css" into "css/a.css", relative to the folder.
    QString path = request ? QUrl(QString::fromStdWString(request->GetUrl())).path(QUrl::FullyDecoded) : QString();
    if (path.isEmpty()) {
        path = kIndexPath;
    }
    path.remove(0, 1);

    QString fileName = m_refused ? QString() : fileInside(m_folder, path);
    // The fallback is searched only when the main folder has no match and names another folder.
    if (!m_refused && fileName.isEmpty() && m_fallback.absolutePath() != m_folder.absolutePath()) {
        fileName = fileInside(m_fallback, path);
    }
    if (fileName.isEmpty()) {
        // 404 covers refused and unmatched paths; 523 marks a file that was found but could not be
        // opened.
        m_status = 404;
    } else {
        m_file.setFileName(fileName);
        // The file stays open so that ReadResponse can stream it.
        if (m_file.open(QIODevice::ReadOnly)) {
            m_status = 200;
            m_size = m_file.size();
            m_mimeType = m_mimeDatabase->mimeTypeForFile(fileName).name().toStdWString();
        } else {
            m_status = 523;
        }
    }
    if (callback) {
        // Continue is signalled before returning, since the headers are already known.
        callback->Continue();
    }
    return WBA::ResourceResult::Handled;
}

bool WbaFsRequestsHandler::ReadResponse(
    void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback> callback)
{
    Q_UNUSED(callback)
    bytesRead = 0;
    // Fails when no earlier ProcessRequest opened a file.
    if (!m_file.isOpen() || !buffer || bytesToRead <= 0) {
        return false;
    }
    const qint64 count = m_file.read(static_cast<char*>(buffer), bytesToRead);
    if (count <= 0) {
        // A file that shrank since it was opened ends here instead of waiting for data that never comes.
        return false;
    }
    // count never exceeds bytesToRead, so it fits the 32-bit output.
    bytesRead = static_cast<std::int32_t>(count);
    return true;
}

void WbaFsRequestsHandler::refuse()
{
    m_refused = true;
}

QString WbaFsRequestsHandler::fileInside(const QDir& folder, const QString& relativePath)
{
    // The path arrives decoded, so ".." may have come as "%2e%2e" or "..%2F": judge the joined
    // path, and the target of any symbolic link, against the folder itself.
    if (relativePath.contains(QChar(0))) {
        // A path with a NUL character is rejected outright.
        return QString();
    }
    const QString root = QDir::cleanPath(folder.absolutePath());
    // Root "/srv/ui" with "../etc/passwd" cleans to "/etc/passwd", which isWithin rejects.
    const QString fileName = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
    if (!isWithin(fileName, root)) {
        return QString();
    }
    const QFileInfo info(fileName);
    if (!info.exists()) {
        return QString();
    }
    // A symbolic link inside the folder that points outside it fails here; canonical paths come
    // back empty when they cannot be resolved.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonicalFile = info.canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonicalFile.isEmpty() || !isWithin(canonicalFile, canonicalRoot)) {
        return QString();
    }
    return fileName;
}
