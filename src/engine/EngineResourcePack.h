// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QString>

/**
 * One data file of the engine read into memory: the line "TAVPAK 1", then "key=value" lines
 * (UTF-8; "#" starts a comment line; "\n" and "\\" escape a line break and a backslash).
 */
class EngineResourcePack
{
public:
    /** Reads the file; false, with the reason in error, when it is missing or not a pack. */
    bool load(const QString& path, QString& error);
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

private:
    QHash<QString, QString> m_values;
};
