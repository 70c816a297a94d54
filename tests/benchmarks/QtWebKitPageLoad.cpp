// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Benchmark child: the same page in a bare QtWebKit view of the same size; prints "loaded" at the
// first load end and stays until it is ended.
#include <cstdio>

#include <QApplication>
#include <QUrl>
#include <QWebView>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWebView view;
    view.resize(800, 600);
    bool reported = false;
    QObject::connect(&view, &QWebView::loadFinished, [&reported](bool ok) {
        if (!reported) {
            reported = true;
            std::printf(ok ? "loaded 200\n" : "failed\n");
            std::fflush(stdout);
        }
    });
    view.show();
    view.load(QUrl(app.arguments().value(1)));
    return app.exec();
}
