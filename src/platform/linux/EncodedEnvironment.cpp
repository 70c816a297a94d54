// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/EncodedEnvironment.h"

#include <unistd.h>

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
        for (const QString& item : environment.toStringList()) {
            m_items << item.toLocal8Bit();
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
