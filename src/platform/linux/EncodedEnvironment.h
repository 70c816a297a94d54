// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

#include <QByteArray>
#include <QByteArrayList>
#include <QProcessEnvironment>

/**
 * A program's environment as exec takes it: "NAME=VALUE" texts and a null. Built before a fork,
 * since the child of a threaded process may not allocate; data is then safe in the child.
 */
class EncodedEnvironment
{
public:
    /** No entries at all. */
    EncodedEnvironment();
    /**
     * environment's entries, those it took from this process with their very bytes, whatever the
     * locale makes of them as text; an empty one stands for this process's own environment.
     */
    explicit EncodedEnvironment(const QProcessEnvironment& environment);
    EncodedEnvironment(EncodedEnvironment&&) = default;
    EncodedEnvironment& operator=(EncodedEnvironment&&) = default;
    EncodedEnvironment(const EncodedEnvironment&) = delete;
    EncodedEnvironment& operator=(const EncodedEnvironment&) = delete;

    /** Sets name to value, in place of every entry of that name. */
    void set(const QByteArray& name, const QByteArray& value);
    /** The null-terminated array for exec (or for environ), valid while this object is unchanged. */
    char** data() const;

private:
    void point();

    QByteArrayList m_items;
    std::vector<char*> m_pointers;
};
