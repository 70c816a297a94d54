// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineResourcePack.h"

#include <QFile>

namespace
{

constexpr char kMagic[] = "TAVPAK 1";
// The engine's packs are a few KiB; a much larger file is not one of them.
constexpr qint64 kMaxPackSize = 4 * 1024 * 1024;

// Undoes the pack's escapes: a backslash followed by n becomes a line break, and a backslash
// followed by any other character yields that character, so a doubled backslash gives one. A
// backslash at the very end has nothing after it and stays as it is.
QString unescape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[++i];
            result += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

bool EngineResourcePack::load(const QString& path, QString& error)
{
    // Cleared first, so every failed load below leaves the pack empty rather than holding an
    // earlier file's values.
    m_values.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxPackSize) {
        error = QStringLiteral("%1 is too large for a resource pack").arg(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(kMagic)) {
        error = QStringLiteral("%1 is not a resource pack").arg(path);
        return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        // Trimming also drops the carriage return of CRLF line ends, and any spaces at either end
        // of a value.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            error = QStringLiteral("%1: line %2 is not key=value").arg(path).arg(i + 1);
            m_values.clear();
            return false;
        }
        // A key given twice keeps the value of its last line.
        m_values.insert(line.left(equals).trimmed(), unescape(line.mid(equals + 1)));
    }
    return true;
}

QString EngineResourcePack::value(const QString& key) const
{
    return m_values.value(key);
}

bool EngineResourcePack::contains(const QString& key) const
{
    return m_values.contains(key);
}

QStringList EngineResourcePack::keys() const
{
    return m_values.keys();
}
