// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WbaFsRequestsHandler.h"

#include <QMimeDatabase>
#include <QUrl>

#include "platform/AbstractConfinedFileOpener.h"
#include "wba/Callback.h"
#include "wba/Request.h"
#include "wba/Response.h"

namespace
{
const QString kIndexPath = QStringLiteral("/index.html");
} // namespace

WbaFsRequestsHandler::WbaFsRequestsHandler(
    const QSharedPointer<QMimeDatabase>& mimeDatabase, const QDir& folder, const QDir& fallback)
    : m_mimeDatabase(mimeDatabase)
    , m_folder(folder)
    , m_fallback(fallback)
    , m_opener(AbstractConfinedFileOpener::create())
{
}

WbaFsRequestsHandler::~WbaFsRequestsHandler() = default;

void WbaFsRequestsHandler::Cancel()
{
}

void WbaFsRequestsHandler::GetResponseHeaders(
    std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& /*redirectUrl*/)
{
    if (response) {
        response->SetStatus(m_status);
        response->SetMimeType(m_mimeType);
    }
    responseLength = m_size;
}

WBA::ResourceResult WbaFsRequestsHandler::ProcessRequest(
    std::shared_ptr<WBA::Request> request, std::shared_ptr<WBA::Callback> callback)
{
    QString path = request ? QUrl(QString::fromStdWString(request->GetUrl())).path(QUrl::FullyDecoded) : QString();
    if (path.isEmpty()) {
        path = kIndexPath;
    }
    path.remove(0, 1);

    using Result = AbstractConfinedFileOpener::Result;
    Result result = Result::Missing;
    QString folder = m_folder.absolutePath();
    if (!m_refused) {
        result = m_opener->open(folder, path, m_file);
        if (result == Result::Missing && m_fallback.absolutePath() != folder) {
            folder = m_fallback.absolutePath();
            result = m_opener->open(folder, path, m_file);
        }
    }
    switch (result) {
    case Result::Opened:
        m_status = 200;
        m_size = m_file.size();
        // By name and by the opened file's first bytes; the name is never opened a second time.
        m_mimeType
            = m_mimeDatabase->mimeTypeForFileNameAndData(QDir(folder).filePath(path), &m_file).name().toStdWString();
        m_file.seek(0);
        break;
    case Result::Missing:
        m_status = 404;
        break;
    case Result::Unreadable:
        m_status = 523;
        break;
    }
    if (callback) {
        callback->Continue();
    }
    return WBA::ResourceResult::Handled;
}

bool WbaFsRequestsHandler::ReadResponse(
    void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback> /*callback*/)
{
    bytesRead = 0;
    if (!m_file.isOpen() || !buffer || bytesToRead <= 0) {
        return false;
    }
    const qint64 count = m_file.read(static_cast<char*>(buffer), bytesToRead);
    if (count <= 0) {
        // A file that shrank since it was opened ends here, short of the length announced for it,
        // and the engine fails the answer rather than pass the cut body as whole.
        return false;
    }
    bytesRead = static_cast<std::int32_t>(count);
    return true;
}

void WbaFsRequestsHandler::refuse()
{
    m_refused = true;
}
