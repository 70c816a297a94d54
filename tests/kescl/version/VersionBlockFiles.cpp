// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/VersionBlockFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace
{

// Both are looked up on PATH by missingTool; the PE path needs them together with cpp.
const QString kWindres = QStringLiteral("x86_64-w64-mingw32-windres");
const QString kPeLinker = QStringLiteral("x86_64-w64-mingw32-ld");

// Returns false both when the file cannot be opened and when fewer bytes were written than given.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

VersionBlockFiles::VersionBlockFiles() = default;

bool VersionBlockFiles::canMakePe()
{
    return missingTool(Container::Pe).isEmpty();
}

// Tools are checked in order and only the first absent one is reported. A PE needs windres, ld and
// cpp (windres is told to preprocess with cpp); ELF needs only objcopy.
QString VersionBlockFiles::missingTool(Container container)
{
    const QStringList tools = container == Container::Pe ? QStringList {kWindres, kPeLinker, QStringLiteral("cpp")}
                                                         : QStringList {QStringLiteral("objcopy")};
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            return tool + QStringLiteral(" is not installed (Debian: binutils-mingw-w64-x86-64)");
        }
    }
    return {};
}

// The folder and every file made in it last only as long as this object.
QString VersionBlockFiles::dir() const
{
    return m_dir.path();
}

QString VersionBlockFiles::make(
    Container container, const QByteArray& block, const QString& name, const QString& elfFormat)
{
    // The serial is shared with makePeFromScript, so each block, script and object file gets a
    // name of its own, e.g. block1.bin and then resource2.rc.
    const QString blockFile = m_dir.filePath(QStringLiteral("block%1.bin").arg(++m_serial));
    // The name may hold subfolders, such as "Program Files/Internet Explorer/iexplore.exe", and
    // they are made before any tool writes there.
    QDir().mkpath(QFileInfo(m_dir.filePath(name)).absolutePath());
    if (!writeFile(blockFile, block)) {
        return {};
    }
    if (container == Container::Elf) {
        // The block becomes the data section of an object file, renamed to the version section.
        return run(QStringLiteral("objcopy"),
            {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"), elfFormat,
                QStringLiteral("--rename-section"), QStringLiteral(".data=.versioninfo"), blockFile,
                m_dir.filePath(name)},
            m_dir.filePath(name));
    }
    // Resource type 16 with the raw bytes is exactly what a VERSIONINFO statement compiles to.
    return makePeFromScript(QStringLiteral("1 16 \"%1\"\n").arg(blockFile), name);
}

// The script text goes to resourceN.rc, windres compiles it to resourceN.o, and ld links that into
// the image at name; if any step fails, the result is empty.
QString VersionBlockFiles::makePeFromScript(const QString& script, const QString& name)
{
    const QString serial = QString::number(++m_serial);
    const QString scriptFile = m_dir.filePath(QStringLiteral("resource%1.rc").arg(serial));
    const QString object = m_dir.filePath(QStringLiteral("resource%1.o").arg(serial));
    const QString image = m_dir.filePath(name);
    // Made again here because this method can be called directly, not only through make.
    QDir().mkpath(QFileInfo(image).absolutePath());
    // Short-circuiting means windres runs only once the script file has been written.
    if (!writeFile(scriptFile, script.toUtf8())
        || run(kWindres,
            {QStringLiteral("--preprocessor=cpp"), QStringLiteral("-i"), scriptFile, QStringLiteral("-o"), object},
            object)
               .isEmpty()) {
        return {};
    }
    // Entry address 0: the file is only ever read, never run.
    return run(kPeLinker, {QStringLiteral("-e"), QStringLiteral("0"), QStringLiteral("-o"), image, object}, image);
}

// Output and errors are merged, so the warning shows everything the tool printed. The output path
// is returned only after a normal exit with code 0 within 60 seconds.
QString VersionBlockFiles::run(const QString& program, const QStringList& arguments, const QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
        return {};
    }
    return output;
}
