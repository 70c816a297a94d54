// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

/**
 * Stands in for the desktop's launcher "xdg-open", first on the search path: keeps the links it
 * is given and the process ids it ran as, and answers as a desktop with a handler, without one,
 * or with one that fails does. Any thread may read what it kept.
 */
class FakeDesktopLauncher
{
public:
    enum Behaviour
    {
        Opens,
        NoHandler,
        HandlerFails,
        // Ends by a signal, as a launcher that crashes.
        Killed,
        // Runs the browser in its own foreground until the test lets it go.
        OpensAndStays,
        // Finds no handler, but only once the test lets it go.
        NoHandlerWhenLetGo,
    };

    /** Puts the launcher first on this process's search path. */
    bool install();
    bool setBehaviour(Behaviour behaviour);

    /** What it was asked to open, one line each, and "ended" when a staying browser went. */
    QStringList lines() const;
    /** The process ids it ran as, in order. */
    QList<qint64> pids() const;
    /** Lets every staying launcher end. */
    void letGo();
    /** Lets the staying launcher that runs as pid end, and no other. */
    void letGo(qint64 pid);

private:
    QByteArray record() const;
    QByteArray pidRecord() const;
    QByteArray release() const;
    /** The file that lets the one launcher named by the shell expression pid end. */
    QByteArray releaseOf(const QByteArray& pid) const;
    /** It also ends when the test's folder went, so a test that failed before letGo() leaves nothing behind. */
    QByteArray waitForRelease() const;

    QTemporaryDir m_dir;
};
