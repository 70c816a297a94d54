// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class QString;
class QUrl;

// Handing addresses from pages to the desktop. Callable from any thread: the desktop is always
// asked on the main thread.

/** Opens url with the desktop's handler for its scheme, on the main thread. */
void openUrlOnMainThread(const QUrl& url);
/** A "tel:" address (any letter case) is opened by the desktop: true; anything else: false. */
bool openTelUrl(const QString& url);
/** Whether a page may hand url to the desktop: only web pages and mail addresses. */
bool isUrlAllowedOnDesktop(const QUrl& url);
