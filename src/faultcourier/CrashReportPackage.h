// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>

struct CrashReportDetails;

/**
 * The report that faultcourier uploads: the zip file beside the minidump with "dump.dmp" and
 * "details.xml", and the multipart form that carries it. Stateless; any thread.
 */
class CrashReportPackage
{
public:
    /** The boundary of the upload's multipart form. */
    static const QByteArray kBoundary;

    /** The zip file for the minidump at dumpPath: same folder, same name, ".zip" in place of the last extension. */
    static QString zipPathFor(const QString& dumpPath);
    /** The details document, "details.xml". */
    static QByteArray detailsXml(const CrashReportDetails& details);
    /**
     * Writes the zip file of the minidump at dumpPath with the details document; the zip's path,
     * or empty when it could not be written (nothing is left behind then).
     */
    static QString createZip(const QString& dumpPath, const QByteArray& detailsXml);
    /** The whole content of a file; empty when it cannot be opened. */
    static QByteArray readWholeFile(const QString& path);
    /** The body of the upload: the zip's bytes as field "zipfile" plus the field "Submit". */
    static QByteArray formBody(const QByteArray& zip);
    /** The upload's content type, naming the boundary. */
    static QByteArray formContentType();
};
