// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/EncodedEnvironment.h"

#include <unistd.h>

#include <QHash>
#include <QString>

namespace
{
/** The texts QProcessEnvironment makes of this process's own entries, each with its bytes. */
QHash<QString, QByteArrayList> ownEntriesByText()
{
    QHash<QString, QByteArrayList> entries;
    for (char** item = environ; item && *item; ++item) {
        const QByteArray entry(*item);
        const int equals = entry.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QString text = QString::fromLocal8Bit(entry.left(equals)) + QLatin1Char('=')
            + QString::fromLocal8Bit(entry.mid(equals + 1));
        entries[text] << entry;
    }
    return entries;
}
} // namespace

EncodedEnvironment::EncodedEnvironment()
{
    point();
}

EncodedEnvironment::EncodedEnvironment(const QProcessEnvironment& environment)
{
    if (environment.isEmpty()) {
        for (char** item = environ; item && *item; ++item) {
            m_items << QByteArray(*item);
        }
    } else {
        // QProcessEnvironment keeps the bytes of the entries it took from this process, but shows
        // them only as text, which replaces what is not valid in the locale's encoding: an entry
        // whose text is that of one of our own goes out with our bytes. Entries set as text are
        // encoded as QProcess encodes them.
        QHash<QString, QByteArrayList> own = ownEntriesByText();
        for (const QString& item : environment.toStringList()) {
            const auto found = own.find(item);
            if (found != own.end() && !found->isEmpty()) {
                m_items << found->takeFirst();
            } else {
                m_items << item.toLocal8Bit();
            }
        }
    }
    point();
}

void EncodedEnvironment::set(const QByteArray& name, const QByteArray& value)
{
    const QByteArray prefix = name + '=';
    for (auto it = m_items.begin(); it != m_items.end();) {
        it = it->startsWith(prefix) ? m_items.erase(it) : it + 1;
    }
    m_items << prefix + value;
    point();
}

char** EncodedEnvironment::data() const
{
    // exec takes the array as not const, and changes none of it.
    return const_cast<char**>(m_pointers.data());
}

void EncodedEnvironment::point()
{
    m_pointers.clear();
    for (QByteArray& item : m_items) {
        m_pointers.push_back(item.data());
    }
    m_pointers.push_back(nullptr);
}
