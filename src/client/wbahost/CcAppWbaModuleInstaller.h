// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include "client/wbahost/AbstractCcAppWbaModuleInstaller.h"
#include "corelink/AbstractError.h"

class AbstractDownload;
class AbstractDownloadFactory;

/**
 * Downloads the browser engine's installer into the user's private temporary folder and runs it
 * silently into the program folder, through the task service when it answers. One attempt per
 * object; child of the engine check, main thread.
 */
class CcAppWbaModuleInstaller : public AbstractCcAppWbaModuleInstaller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppWbaModuleInstaller)

public:
    struct Result
    {
        AbstractError error;
        bool launchFailed = false;
        QString launchError;
        bool aborted = false;
    };

    CcAppWbaModuleInstaller(
        const QUrl& url, const QSharedPointer<AbstractDownloadFactory>& downloadFactory, QObject* parent = nullptr);
    ~CcAppWbaModuleInstaller() override;

    Result result() const;
    int downloadErrorCode() const override;
    bool isLaunchFailed() const override;
    QString launchError() const override;
    bool isAborted() const override;

    /** The folder the engine is installed into; the program folder unless set. */
    void setTargetFolder(const QString& folder);
    /** Deletes the installer from url that an attempt of a program killed during its install left. */
    static void removeLeftoverInstaller(const QUrl& url);

public slots:
    void install() override;
    void abort() override;
    void onDownloadRunning(bool isRunning);
    void performDownload();
    void performInstall();
    void onLaunchFinished(bool ok);

private:
    /** The user's private folder the installer is downloaded into; empty when there is none. */
    static QString downloadFolder();

    enum class Stage
    {
        Idle,
        Downloading,
        Installing,
        Stopped,
    };

    /** Takes the file's path from the current download once it names one. */
    void noteInstallerPath();
    /** Ends the attempt: the downloaded file goes, and running(false) is emitted once. */
    void stop();
    void failDownload(const AbstractError& error);

    QUrl m_url;
    QSharedPointer<AbstractDownloadFactory> m_downloadFactory;
    QSharedPointer<AbstractDownload> m_download;
    QString m_installerPath;
    QString m_downloadFolder;
    Result m_result;
    bool m_running = false;
    Stage m_stage = Stage::Idle;
    QString m_targetFolder;
};
