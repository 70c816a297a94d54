// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/MachineSignatureSettings.h"

#include <QList>
#include <QtGlobal>

#include "kescl/signature/linux/TrustedConfigFile.h"

namespace
{
constexpr const char* kDefaultSettingsPath = "/etc/brenmark/machine.conf";
constexpr const char* kDefaultCaFile = "/etc/brenmark/signing-ca.pem";
constexpr const char* kDefaultCrlFolder = "/etc/brenmark/crl";
// More than any settings file of ours; a larger one is not read at all.
constexpr qint64 kMaxSettingsSize = 64 * 1024;

/** The switch is a 32-bit number; text that is not one leaves it at 0, as a failed read does. */
bool switchedOff(const QString& value)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok, 0);
    return ok && static_cast<quint32>(number) != 0;
}
} // namespace

MachineSignatureSettings MachineSignatureSettings::read()
{
    return readFile(machineSettingsPath());
}

MachineSignatureSettings MachineSignatureSettings::readFile(const QString& path)
{
    MachineSignatureSettings settings;
    settings.m_caFile = QString::fromLatin1(kDefaultCaFile);
    settings.m_crlFolder = QString::fromLatin1(kDefaultCrlFolder);

    QByteArray text;
    if (!readTrustedConfigFile(path, kMaxSettingsSize, text)) {
        return settings;
    }
    // Lines of key=value; blank lines, comments (# or ;) and section headers are skipped.
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || line.startsWith('[')) {
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == kNoSignatureCheckKey) {
            settings.m_checkSwitchedOff = switchedOff(value);
        } else if (key == kCaFileKey) {
            settings.m_caFile = value;
        } else if (key == kCrlFolderKey) {
            settings.m_crlFolder = value;
        }
    }
    return settings;
}

QString MachineSignatureSettings::machineSettingsPath()
{
    const QString overridden = qEnvironmentVariable("TAV_MACHINE_SETTINGS_FILE");
    return overridden.isEmpty() ? QString::fromLatin1(kDefaultSettingsPath) : overridden;
}

bool MachineSignatureSettings::isCheckSwitchedOff() const
{
    return m_checkSwitchedOff;
}

QString MachineSignatureSettings::caFile() const
{
    return m_caFile;
}

QString MachineSignatureSettings::crlFolder() const
{
    return m_crlFolder;
}
