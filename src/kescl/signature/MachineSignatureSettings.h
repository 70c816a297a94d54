// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * What an administrator set for installer signatures in the machine settings file: the switch that
 * turns the check off, the extra trusted CA file and the folder of revocation lists. The file
 * counts only when it belongs to the superuser (or to the user running the check) and nobody else
 * may write it, so that no user can switch the check off for a privileged program.
 */
class MachineSignatureSettings
{
public:
    /** Name of the switch in the file; any non-zero number turns the check off. */
    static constexpr const char* kNoSignatureCheckKey = "NoSignatureCheck";
    static constexpr const char* kCaFileKey = "SignatureCaFile";
    static constexpr const char* kCrlFolderKey = "SignatureCrlFolder";

    /** Reads the machine settings file; an absent or untrusted file gives the defaults. */
    static MachineSignatureSettings read();
    /** Reads one settings file; for tests and for read(). */
    static MachineSignatureSettings readFile(const QString& path);
    /** The machine settings file; TAV_MACHINE_SETTINGS_FILE moves it, for tests. */
    static QString machineSettingsPath();

    bool isCheckSwitchedOff() const;
    /** PEM certificates trusted besides the system's own store. */
    QString caFile() const;
    /** Every file in it is read as one or more certificate revocation lists, PEM or DER. */
    QString crlFolder() const;

private:
    bool m_checkSwitchedOff = false;
    QString m_caFile;
    QString m_crlFolder;
};
