// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/WinAppAutorunManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/linux/DesktopEntryExec.h"

namespace
{
QString autostartFolder(bool perUser)
{
    if (!perUser) {
        return QStringLiteral("/etc/xdg/autostart");
    }
    // Honours XDG_CONFIG_HOME and falls back to ~/.config.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

bool isUsableFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..") && !name.contains(QChar(0));
}
} // namespace

WinAppAutorunManager::WinAppAutorunManager(const QString& valueName, const QStringList& command, bool perUser)
    : m_valueName(valueName)
    , m_command(command)
{
    const QString folder = autostartFolder(perUser);
    if (!folder.isEmpty() && isUsableFileName(valueName)) {
        m_entryPath = folder + QLatin1Char('/') + valueName + QStringLiteral(".desktop");
    }
}

std::unique_ptr<AbstractAppAutorunManager> WinAppAutorunManager::create(
    const QString& valueName, const QStringList& command)
{
    return std::make_unique<WinAppAutorunManager>(valueName, command, true);
}

std::unique_ptr<AbstractAppAutorunManager> AbstractAppAutorunManager::create(
    const QString& valueName, const QStringList& command)
{
    return WinAppAutorunManager::create(valueName, command);
}

bool WinAppAutorunManager::setEnabled(bool enabled)
{
    if (m_entryPath.isEmpty()) {
        return false;
    }
    if (!enabled) {
        return QFile::remove(m_entryPath);
    }
    if (m_command.isEmpty() || !QDir().mkpath(QFileInfo(m_entryPath).path())) {
        return false;
    }

    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + DesktopEntryExec::escapeString(m_valueName) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopEntryExec::format(m_command) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");

    // Written aside and renamed, so a crash never leaves half an entry behind.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WinAppAutorunManager::isEnabled() const
{
    // Any entry of this name counts, also one that someone else wrote.
    return !m_entryPath.isEmpty() && QFileInfo::exists(m_entryPath);
}

QString WinAppAutorunManager::entryPath() const
{
    return m_entryPath;
}
