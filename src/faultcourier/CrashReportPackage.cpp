// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "faultcourier/CrashReportPackage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <QtGui/private/qzipwriter_p.h>

#include "faultcourier/CrashReportDetails.h"

// formBody opens every part with this boundary and formContentType names it, so both must use this
// one constant; under the multipart rules it must not appear anywhere inside the zip's bytes.
const QByteArray CrashReportPackage::kBoundary = QByteArrayLiteral("---------------------------284583012225az7");

QString CrashReportPackage::zipPathFor(const QString& dumpPath)
{
    // Example: "/tmp/crash/abc.dmp" gives slash 10, folder "/tmp/crash/", name "abc" and
    // "/tmp/crash/abc.zip". A path with no slash gives -1, so the result uses the current folder
    // and the whole path as the name.
    const int slash = dumpPath.lastIndexOf(QLatin1Char('/'));
    QString folder = slash > 0 ? dumpPath.left(slash) : QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    QString name = dumpPath.mid(slash + 1);
    // Only the last extension is replaced, so "a.b.dmp" becomes "a.b.zip". A name with no dot
    // stays whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    return folder + name + QStringLiteral(".zip");
}

QByteArray CrashReportPackage::detailsXml(const CrashReportDetails& details)
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("CrashDumpInfo"));

    // The attributes that follow belong to the element just opened, so they must all be written
    // before the next element starts. Component is always written empty.
    xml.writeEmptyElement(QStringLiteral("Application"));
    xml.writeAttribute(QStringLiteral("Name"), details.appName);
    xml.writeAttribute(QStringLiteral("Component"), QString());
    xml.writeAttribute(QStringLiteral("Version"), details.appVersion);
    xml.writeAttribute(QStringLiteral("Platform"), details.appPlatform);
    xml.writeAttribute(QStringLiteral("OS"), details.os);

    xml.writeTextElement(QStringLiteral("Description"), details.description);

    // Name and Address appear together or not at all, so a known address without a module is
    // dropped.
    if (!details.faultModule.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("FaultModule"));
        xml.writeAttribute(QStringLiteral("Name"), details.faultModule);
        xml.writeAttribute(QStringLiteral("Address"), details.crashAddress);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}

QString CrashReportPackage::createZip(const QString& dumpPath, const QByteArray& detailsXml)
{
    const QString zipPath = zipPathFor(dumpPath);
    QFile dump(dumpPath);
    // A dump that cannot be opened does not stop the report; the zip then carries only
    // details.xml.
    const bool haveDump = dump.open(QIODevice::ReadOnly);

    // The zip holds the dump, the program's memory: it is the user's alone from its first byte on,
    // written under a temporary name of mode 0600 and renamed once complete.
    QTemporaryFile file(zipPath + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        return {};
    }
    // The entries go into the temporary file, and the zip path is left alone until the rename.
    QZipWriter zip(&file);
    if (zip.status() != QZipWriter::NoError) {
        return {};
    }
    zip.setCompressionPolicy(QZipWriter::AutoCompress);
    if (haveDump) {
        // The dump's entry keeps the permissions of the dump file itself.
        zip.setCreationPermissions(dump.permissions());
        zip.addFile(QStringLiteral("dump.dmp"), &dump);
    }
    zip.addFile(QStringLiteral("details.xml"), detailsXml);
    zip.close();
    if (zip.status() != QZipWriter::NoError || !file.flush()) {
        // Every early return leaves auto-removal on, so the temporary file deletes itself when it
        // goes out of scope.
        return {};
    }
    // QFile::rename does not replace an existing file, so any earlier zip of the same name is
    // removed first.
    QFile::remove(zipPath);
    if (!file.rename(zipPath)) {
        return {};
    }
    // Auto-removal is turned off only once the file has its final name; otherwise the finished zip
    // would be deleted on return.
    file.setAutoRemove(false);
    return zipPath;
}

QByteArray CrashReportPackage::readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QByteArray CrashReportPackage::formBody(const QByteArray& zip)
{
    QByteArray body;
    body += "--" + kBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"zipfile\"; filename=\"report.zip\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "\r\n";
    body += zip;
    body += "\r\n";
    body += "--" + kBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"Submit\"\r\n\r\n";
    body += "Submit\r\n";
    // The trailing "--" after the boundary marks the end of the form.
    body += "--" + kBoundary + "--\r\n";
    return body;
}

QByteArray CrashReportPackage::formContentType()
{
    return "multipart/form-data; boundary=" + kBoundary;
}
