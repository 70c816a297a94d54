// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QString>

#include "client/updates/ModuleUpdateDataInstaller.h"
#include "kescl/data/qt/TOperationProgress.h"

class AdminTasksProcessorClient;
class QtAppModuleUpdateDataAsExecutableInstaller;

/**
 * Runs a downloaded update installer: hands it to the task service as an "update_app" task that
 * also restarts the service, or, when the service cannot be reached and that is allowed, starts it
 * directly once its signer is verified again. Blocks the update worker that runs install; abort
 * may come from any thread. Owned by the update manager. When the service goes away during an
 * install, its outcome is learned from the status the installer's keeper records in the program
 * folder: an installer that went on and succeeded is a success.
 */
class QtAppModuleUpdateDataAsExecutableInstaller2 : public ModuleUpdateDataInstaller, public TOperationProgress<quint64>
{
public:
    static constexpr int kConnectTimeoutMs = 30000;
    static constexpr int kWriteTimeoutMs = 30000;
    static constexpr int kResultPollMs = 1000;
    /** How long a lost service's installer may take to show up in the program folder's status. */
    static constexpr int kOutcomeGraceMs = 10000;
    static constexpr int kStatusPollMs = 200;

    /** parameters is the installer's whole argument text; serviceRequired forbids the direct start. */
    QtAppModuleUpdateDataAsExecutableInstaller2(const QString& adminServerName, const std::string& installerFile,
        const std::string& parameters, bool wait, bool serviceRequired);
    ~QtAppModuleUpdateDataAsExecutableInstaller2() override;

    /** The folder the installer installs into: the program's own, unless a test moves it. */
    void setProgramFolder(const QString& folder);

    /** The direct installer's progress once there is one, else this object, whose values stay 0. */
    ModuleUpdateProgress* progress() override;
    std::string errorText() const override;
    bool install() override;
    bool installerQuery() const override;
    /**
     * True once the task went to the service while another installer may have worked in the
     * program folder, or the direct installer waits for one.
     */
    bool isWaitingForOtherInstaller() const override;
    /** Stops waiting for the task's result, or for a directly started installer. */
    bool abort() override;

private:
    bool awaitResult(AdminTasksProcessorClient& client, quint64 serialBefore);
    bool installDirectly();
    /**
     * The error of an install whose service went away, as the status of the program folder tells
     * it: waits, abortably, while this install's keeper runs, and for a bounded time for one to
     * appear after serialBefore. Sets exitCode when the installer ended.
     */
    std::string learnOutcome(quint64 serialBefore, int& exitCode) const;
    void setErrorText(const std::string& text);
    std::shared_ptr<QtAppModuleUpdateDataAsExecutableInstaller> direct() const;

    const QString m_adminServerName;
    const std::string m_installerFile;
    const std::string m_parameters;
    const bool m_wait;
    const bool m_serviceRequired;
    QString m_programFolder;
    // Where the service records the install of this run: its own program folder when it names one.
    QString m_outcomeFolder;
    std::atomic<bool> m_abortRequested {false};
    std::atomic<bool> m_sentBehindOther {false};
    // Guards the fields below. A direct installer that is replaced stays until this object goes:
    // a reader may still hold the progress it gave.
    mutable std::mutex m_mutex;
    std::shared_ptr<QtAppModuleUpdateDataAsExecutableInstaller> m_direct;
    std::vector<std::shared_ptr<QtAppModuleUpdateDataAsExecutableInstaller>> m_retired;
    std::string m_errorText;
};
