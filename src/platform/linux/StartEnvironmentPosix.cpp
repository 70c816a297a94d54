// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSet>
#include <QStringList>

#include "platform/StartEnvironment.h"
#include "platform/linux/XcbConnection.h"

namespace
{
/** The variables naming the user's folders that the program reads or writes under. */
const char* const kFolderVariables[]
    = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

/** The program file's path as the kernel gives it, bytes unchanged. */
QByteArray programFileBytes()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? QByteArray(buffer.data(), static_cast<int>(length)) : QByteArray();
}

/** Qt's X11 platform, the one it takes when none is named. */
constexpr char kX11Platform[] = "xcb";
/** What a platform plugin of Qt says it is, in the description every Qt plugin carries. */
constexpr char kPlatformInterface[] = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3";

/**
 * The names of the platforms Qt would find, lower-case as Qt compares them: the plugins in
 * pluginPath (-platformpluginpath or QT_QPA_PLATFORM_PLUGIN_PATH) and in the "platforms" folder of
 * each of Qt's plugin folders and of the program's own. Reads each plugin's description without
 * loading it.
 */
QSet<QString> installedPlatforms(const QByteArray& pluginPath)
{
    QStringList folders;
    if (!pluginPath.isEmpty()) {
        folders << QFile::decodeName(pluginPath);
    }
    QStringList pluginFolders {QLibraryInfo::location(QLibraryInfo::PluginsPath)};
    pluginFolders += qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    pluginFolders << QFileInfo(QFile::decodeName(programFileBytes())).path();
    for (const QString& folder : pluginFolders) {
        folders << folder + QStringLiteral("/platforms");
    }
    QSet<QString> names;
    for (const QString& folder : folders) {
        // Plain files only, as Qt takes them: a FIFO or a socket there is never opened.
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            const QJsonObject description = QPluginLoader(file.absoluteFilePath()).metaData();
            if (description.value(QLatin1String("IID")).toString() != QLatin1String(kPlatformInterface)) {
                continue;
            }
            const QJsonArray keys
                = description.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            for (const QJsonValue& key : keys) {
                names.insert(key.toString().toLower());
            }
        }
    }
    return names;
}

/** Whether a file name in Qt names the very same bytes again. */
bool isCarried(const QByteArray& path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

/** The path for a message: printable ASCII and valid UTF-8 as they are, any other byte as \xNN. */
QString printable(const QByteArray& path)
{
    QString out;
    int i = 0;
    while (i < path.size()) {
        // The UTF-8 sequence that this byte starts, shown as it is when it is valid.
        const auto byte = static_cast<unsigned char>(path.at(i));
        const int length = byte < 0x80 ? 1
            : (byte & 0xe0) == 0xc0    ? 2
            : (byte & 0xf0) == 0xe0    ? 3
            : (byte & 0xf8) == 0xf0    ? 4
                                       : 0;
        const QByteArray sequence = path.mid(i, length);
        const QString text = length > 0 ? QString::fromUtf8(sequence) : QString();
        if (length > 0 && sequence.size() == length && !text.contains(QChar::ReplacementCharacter)
            && text.toUtf8() == sequence && (byte >= 0x20 && byte != 0x7f)) {
            out += text;
            i += length;
        } else {
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

/** Why Qt's X11 platform would find no display (-display over DISPLAY); empty when it would. */
QString x11Problem(const QByteArray& displayOption)
{
    const bool fromOption = !displayOption.isEmpty();
    const QByteArray display = fromOption ? displayOption : qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("DISPLAY is not set");
    }
    if (XcbConnection::open(display)) {
        return {};
    }
    return QStringLiteral("%1 \"%2\" cannot be reached")
        .arg(fromOption ? QStringLiteral("-display") : QStringLiteral("DISPLAY"), printable(display));
}
} // namespace

bool StartEnvironment::ensureHome()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return true;
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry = {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || found->pw_dir == nullptr || *found->pw_dir == '\0') {
        return false;
    }
    return ::setenv("HOME", found->pw_dir, 1) == 0;
}

void StartEnvironment::dropRelativeFolders()
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '/') {
            ::unsetenv(name);
        }
    }
}

void StartEnvironment::keepChildStatuses()
{
    struct sigaction current
    {
    };
    if (::sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        ::signal(SIGCHLD, SIG_DFL);
    }
}

QString StartEnvironment::uncarriedPath()
{
    const QByteArray program = programFileBytes();
    if (!isCarried(program)) {
        return QStringLiteral("the program ") + printable(program);
    }
    for (const char* name : kFolderVariables) {
        const QByteArray value = qgetenv(name);
        if (!isCarried(value)) {
            return QString::fromLatin1(name) + QLatin1Char(' ') + printable(value);
        }
    }
    return {};
}

QString StartEnvironment::displayProblem(
    const QByteArray& platforms, const QByteArray& displayOption, const QByteArray& pluginPath)
{
    // Qt tries the platforms in order, each with its options after ":", and takes the first that
    // starts; it aborts, with advice to reinstall, when none does.
    const QStringList entries = platforms.isEmpty() ? QStringList {QLatin1String(kX11Platform)}
                                                    : QString::fromLocal8Bit(platforms).split(QLatin1Char(';'));
    QStringList causes;
    std::optional<QSet<QString>> installed;
    bool x11Tried = false;
    for (const QString& entry : entries) {
        const QString given = entry.section(QLatin1Char(':'), 0, 0);
        const QString name = given.toLower();
        if (name == QLatin1String(kX11Platform)) {
            if (x11Tried) {
                continue;
            }
            x11Tried = true;
            const QString problem = x11Problem(displayOption);
            if (problem.isEmpty()) {
                return {};
            }
            causes << problem;
            continue;
        }
        if (!installed) {
            installed = installedPlatforms(pluginPath);
        }
        // Another platform tells its own failures.
        if (installed->contains(name)) {
            return {};
        }
        if (!name.isEmpty()) {
            causes << QStringLiteral("Qt has no platform \"%1\"").arg(printable(given.toLocal8Bit()));
        }
    }
    if (causes.isEmpty()) {
        causes << QStringLiteral("no platform is named");
    }
    return QStringLiteral("there is no display to show its window on (%1)").arg(causes.join(QLatin1String("; ")));
}
