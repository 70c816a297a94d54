// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * Makes a folder read-only for everyone, the superuser included, as a read-only medium is: the
 * folder is bind-mounted onto itself and the mount made read-only. Unmounted when it goes.
 */
class TestReadOnlyMount
{
public:
    explicit TestReadOnlyMount(const QString& folder);
    ~TestReadOnlyMount();
    TestReadOnlyMount(const TestReadOnlyMount&) = delete;
    TestReadOnlyMount& operator=(const TestReadOnlyMount&) = delete;

    /** Whether the folder is mounted read-only; false where this process may not mount. */
    bool isValid() const;
    /** Why it is not valid. */
    QString errorString() const;
    /** Unmounts now; true when nothing is mounted any more. */
    bool unmount();

private:
    bool run(const QStringList& arguments);

    QString m_folder;
    bool m_mounted = false;
    bool m_readOnly = false;
    QString m_error;
};
