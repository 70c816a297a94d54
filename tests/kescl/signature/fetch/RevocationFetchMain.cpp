// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

//   revocation_fetch URL
// fetches URL as the revocation list fetcher does and prints "fetched N" with the body's size,
// or "none" when nothing came; exit code 0 either way. Started under a thread limit it shows what
// the fetcher does when it cannot start its thread.

#include <cstdio>

#include <QCoreApplication>
#include <QUrl>

#include "kescl/signature/RevocationListFetcher.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: revocation_fetch URL\n");
        return 2;
    }
    RevocationListFetcher::Limits limits;
    limits.time = std::chrono::seconds(120);
    const QByteArray body = RevocationListFetcher(limits).fetch(QUrl(arguments.at(1), QUrl::StrictMode));
    if (body.isEmpty()) {
        std::printf("none\n");
    } else {
        std::printf("fetched %d\n", int(body.size()));
    }
    std::fflush(stdout);
    return 0;
}
