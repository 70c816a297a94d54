// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QFile>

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

/**
 * Whether Qt would try only its X11 platform: platforms is a list of names separated by ";",
 * tried in order, each with its options after ":".
 */
bool isX11Only(const QByteArray& platforms)
{
    if (platforms.isEmpty()) {
        return true;
    }
    for (const QByteArray& entry : platforms.split(';')) {
        const int options = entry.indexOf(':');
        if ((options < 0 ? entry : entry.left(options)) != kX11Platform) {
            return false;
        }
    }
    return true;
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

QString StartEnvironment::displayProblem(const QByteArray& platforms, const QByteArray& displayOption)
{
    // Another platform, or a list that falls back to one, tells its own failures.
    if (!isX11Only(platforms)) {
        return {};
    }
    const bool fromOption = !displayOption.isEmpty();
    const QByteArray display = fromOption ? displayOption : qgetenv("DISPLAY");
    const QString cause = QStringLiteral("there is no display to show its window on (%1)");
    if (display.isEmpty()) {
        return cause.arg(QStringLiteral("DISPLAY is not set"));
    }
    // Qt's X11 platform would abort the program with advice to reinstall it.
    if (!XcbConnection::open(display)) {
        return cause.arg(
            QStringLiteral("%1 \"%2\" cannot be reached")
                .arg(fromOption ? QStringLiteral("-display") : QStringLiteral("DISPLAY"), printable(display)));
    }
    return {};
}
