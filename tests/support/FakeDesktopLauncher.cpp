// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeDesktopLauncher.h"

#include <QDir>
#include <QFile>

namespace
{
// A record file not yet written gives an empty list, as does one holding only blank lines.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

bool FakeDesktopLauncher::install()
{
    // QDir::mkdir returns false when bin already exists, so install() succeeds only once for each
    // launcher object.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("bin"))) {
        return false;
    }
    // Prepends bin to this process's PATH, which children started later inherit; for example
    // /usr/bin becomes <dir>/bin:/usr/bin, so a bare xdg-open finds the script first.
    qputenv("PATH", (m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH"));
    return setBehaviour(Opens);
}

bool FakeDesktopLauncher::setBehaviour(Behaviour behaviour)
{
    // Drops the shared release file so that a launcher started after a change of behaviour waits
    // again instead of ending at once; per-pid release files stay.
    QFile::remove(QString::fromLocal8Bit(release()));
    // Every variant first appends the shell's own pid ($$) to the pid record, so pids() lists runs
    // in start order.
    QByteArray script = "#!/bin/sh\necho $$ >> '" + pidRecord() + "'\n";
    switch (behaviour) {
    case Opens:
        script += "printf '%s\\n' \"$1\" >> '" + record() + "'\n";
        break;
    case NoHandler:
        script += "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        break;
    case HandlerFails:
        script += "exit 4\n";
        break;
    case Killed:
        // The shell kills itself with SIGKILL, so the caller sees an end by signal rather than an
        // exit code.
        script += "kill -KILL $$\n";
        break;
    case OpensAndStays:
        // Records the argument, blocks until released, then appends ended, which lines() shows
        // after that link.
        script += "printf '%s\\n' \"$1\" >> '" + record() + "'\n" + waitForRelease() + "echo ended >> '" + record()
            + "'\n";
        break;
    case NoHandlerWhenLetGo:
        script += "printf '%s\\n' \"$1\" >> '" + record() + "'\n" + waitForRelease() + "exit 3\n";
        break;
    }
    QFile launcher(m_dir.filePath(QStringLiteral("bin/xdg-open")));
    // Truncate rewrites the script in place; true only when opening, the full write and making the
    // file owner-executable all succeed.
    return launcher.open(QIODevice::WriteOnly | QIODevice::Truncate) && launcher.write(script) == script.size()
        && launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList FakeDesktopLauncher::lines() const
{
    return linesOf(QString::fromLocal8Bit(record()));
}

QList<qint64> FakeDesktopLauncher::pids() const
{
    QList<qint64> pids;
    // Each line is the decimal pid the shell echoed; toLongLong reads a line that is not a number
    // as 0.
    for (const QString& line : linesOf(QString::fromLocal8Bit(pidRecord()))) {
        pids << line.toLongLong();
    }
    return pids;
}

void FakeDesktopLauncher::letGo()
{
    // An empty file is enough: waiting scripts test only whether it exists.
    QFile(QString::fromLocal8Bit(release())).open(QIODevice::WriteOnly);
}

void FakeDesktopLauncher::letGo(qint64 pid)
{
    // Makes release.<pid>, which only the script whose $$ equals pid looks for; pid 4321 creates
    // release.4321.
    QFile(QString::fromLocal8Bit(releaseOf(QByteArray::number(pid)))).open(QIODevice::WriteOnly);
}

QByteArray FakeDesktopLauncher::record() const
{
    return m_dir.filePath(QStringLiteral("opened")).toLocal8Bit();
}

QByteArray FakeDesktopLauncher::pidRecord() const
{
    return m_dir.filePath(QStringLiteral("pids")).toLocal8Bit();
}

QByteArray FakeDesktopLauncher::release() const
{
    return m_dir.filePath(QStringLiteral("release")).toLocal8Bit();
}

QByteArray FakeDesktopLauncher::releaseOf(const QByteArray& pid) const
{
    // pid is spliced in raw, so it may be a shell expression, as waitForRelease() passes.
    return release() + '.' + pid;
}

QByteArray FakeDesktopLauncher::waitForRelease() const
{
    // Polls every 0.05 s; releaseOf("'$$'") closes the quote around $$ so the shell expands it,
    // giving '<dir>/release.'$$'' in the test.
    return "while [ ! -e '" + release() + "' ] && [ ! -e '" + releaseOf("'$$'") + "' ] && [ -d '"
        + m_dir.path().toLocal8Bit() + "' ]; do sleep 0.05; done\n";
}
