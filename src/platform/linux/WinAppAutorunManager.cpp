// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/WinAppAutorunManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/PrivateFiles.h"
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

// The line an entry carries when writing it made the autostart folder: the folder then goes with
// the entry once nothing else is in it (the uninstall looks for the same line).
constexpr const char* kMadeFolderLine = "X-Tavora-Made-Folder=true";
constexpr qint64 kLargestEntry = 64 * 1024;

/** Whether the entry at path notes that its writing made the autostart folder. */
bool notesMadeFolder(const QString& path)
{
    // A plain file only: opening anything else for reading could wait for a writer.
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = entry.read(kLargestEntry).split('\n');
    return lines.contains(QByteArray(kMadeFolderLine));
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
    const QString folder = QFileInfo(m_entryPath).path();
    if (!enabled) {
        const bool madeFolder = notesMadeFolder(m_entryPath);
        if (!QFile::remove(m_entryPath)) {
            return false;
        }
        if (madeFolder) {
            // Goes only when empty: a folder the user has filled since stays.
            QDir().rmdir(folder);
        }
        return true;
    }
    const bool existed = QFileInfo::exists(m_entryPath);
    // A folder the user had before is the user's; the mark passes on when the entry is rewritten.
    const bool madeFolder = existed ? notesMadeFolder(m_entryPath) : !QFileInfo::exists(folder);
    // The entry says where the program lives and how it starts, which is the user's business only.
    if (m_command.isEmpty() || !PrivateFiles::makeFile(m_entryPath)) {
        return false;
    }

    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + DesktopEntryExec::escapeString(m_valueName) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopEntryExec::format(m_command) + QLatin1Char('\n');
    // The program's icon is installed in the icon theme under the program's own name.
    text += QStringLiteral("Icon=") + DesktopEntryExec::escapeString(QFileInfo(m_command.first()).fileName())
        + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    if (madeFolder) {
        text += QString::fromLatin1(kMadeFolderLine) + QLatin1Char('\n');
    }

    // Written aside and renamed, so a crash never leaves half an entry behind.
    QSaveFile file(m_entryPath);
    const QByteArray bytes = text.toUtf8();
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (!written) {
        file.cancelWriting();
    }
    written = written && file.commit();
    if (!written && !existed) {
        // No empty entry stays behind to look like a registration, nor the folder made for it.
        QFile::remove(m_entryPath);
        if (madeFolder) {
            QDir().rmdir(folder);
        }
    }
    return written;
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
