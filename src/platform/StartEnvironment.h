// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>

/**
 * What the system hands a program at its start and Qt takes on trust: the user's home (HOME) and
 * the paths of the program and the user's folders. Used by main on the main thread, before
 * anything is read or written under them.
 */
class StartEnvironment
{
public:
    /**
     * Sets HOME from the password database when it is unset or empty, as a log-in would have
     * (Qt would take "/" instead); false when the database names no home either.
     */
    static bool ensureHome();
    /**
     * Unsets the XDG folder variables that are not full paths, which the XDG rules say to ignore:
     * Qt would take them in the current folder, so the settings, the data and the start-at-log-on
     * entry would land wherever the program was started, and no uninstall would find them there.
     */
    static void dropRelativeFolders();
    /**
     * Gives SIGCHLD its default handling back when the program was started with it ignored (a
     * parent's SIG_IGN survives exec): the kernel would then throw every child's exit status
     * away, and each link opened or program run would look as if it had failed.
     */
    static void keepChildStatuses();
    /**
     * The first of the program's own file and the user's folders (HOME, XDG_CONFIG_HOME,
     * XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR, TMPDIR) whose bytes Qt's file names cannot
     * carry in the locale's character set, told as "NAME path" with each byte that does not fit
     * as \xNN; empty when all can. Needs the application object, which sets up the locale.
     */
    static QString uncarriedPath();
    /**
     * Why Qt could not show windows with platforms (what -platform or QT_QPA_PLATFORM name, a
     * list separated by ";", empty for Qt's default) on displayOption (-display, empty when not
     * given), as one line; empty when it can, or when only a platform's own start can tell.
     * Connects to the X11 display once, looks for the other platforms named among Qt's plugins
     * (and in pluginPath, what -platformpluginpath or QT_QPA_PLATFORM_PLUGIN_PATH name), and
     * needs no application object.
     */
    static QString displayProblem(
        const QByteArray& platforms, const QByteArray& displayOption, const QByteArray& pluginPath = {});
};
