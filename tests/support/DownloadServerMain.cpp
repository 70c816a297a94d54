// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A loopback HTTPS download server in a process of its own, for tests whose own thread blocks
// while a program downloads from it:
//
//   tav_test_download_server CA_COPY PATH=FILE [PATH=FILE ...]
//
// It serves each FILE's bytes at PATH with a certificate of a CA of its own, writes that CA's
// certificate to CA_COPY (readable by all), prints "port <port>" and serves until it is ended.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>

#include "support/TestDownloadServer.h"
#include "support/TestTlsCertificates.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fputs("usage: tav_test_download_server CA_COPY PATH=FILE [PATH=FILE ...]\n", stderr);
        return 2;
    }
    TestTlsCertificates certificates;
    const QString caCopy = arguments.first();
    QFile::remove(caCopy);
    if (!certificates.isValid() || !QFile::copy(certificates.caFile(), caCopy)
        || !QFile::setPermissions(caCopy,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        std::fputs("tav_test_download_server: no certificates\n", stderr);
        return 1;
    }
    TestDownloadServer server;
    server.setTls(certificates.serverCertificate(), certificates.serverKey());
    for (const QString& item : arguments.mid(1)) {
        const int separator = item.indexOf(QLatin1Char('='));
        QFile file(item.mid(separator + 1));
        if (separator <= 0 || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "tav_test_download_server: cannot serve %s\n", qUtf8Printable(item));
            return 1;
        }
        TestDownloadServer::Response response;
        response.body = file.readAll();
        server.setResponse(item.left(separator), response);
    }
    if (!server.start()) {
        return 1;
    }
    std::printf("port %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
