// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QSharedPointer>
#include <QString>

#include "wba/ResourceHandler.h"

class AbstractConfinedFileOpener;
class QMimeDatabase;

/**
 * Serves one regular file of a local folder, or of its fallback folder when the folder lacks it:
 * 200, 404 when there is no such file inside either folder (pipes and devices count as none), 523
 * when it cannot be read. Lives for one request; the engine calls it on its IO thread.
 */
class WbaFsRequestsHandler : public WBA::ResourceHandler
{
public:
    WbaFsRequestsHandler(const QSharedPointer<QMimeDatabase>& mimeDatabase, const QDir& folder, const QDir& fallback);
    ~WbaFsRequestsHandler() override;
    WbaFsRequestsHandler(const WbaFsRequestsHandler&) = delete;
    WbaFsRequestsHandler& operator=(const WbaFsRequestsHandler&) = delete;

    void Cancel() override;
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& redirectUrl) override;
    WBA::ResourceResult ProcessRequest(
        std::shared_ptr<WBA::Request> request, std::shared_ptr<WBA::Callback> callback) override;
    bool ReadResponse(void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead,
        std::shared_ptr<WBA::Callback> callback) override;

    /** Answers 404 whatever the request names: it may not read here. */
    void refuse();

private:
    QSharedPointer<QMimeDatabase> m_mimeDatabase;
    QDir m_folder;
    QDir m_fallback;
    std::unique_ptr<AbstractConfinedFileOpener> m_opener;
    int m_status = 0;
    std::wstring m_mimeType;
    QFile m_file;
    qint64 m_size = -1;
    bool m_refused = false;
};
