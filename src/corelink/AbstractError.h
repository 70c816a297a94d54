// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QMetaType>

#include "corelink/CorelinkExport.h"

/**
 * The outcome of a network consumer's work: code 0 is success. category names the code's family
 * ("GenericError" or "QtFileError"), location is "<source file>,<line>" where the error was made.
 */
class CORELINK_EXPORT AbstractError
{
public:
    AbstractError() = default;
    AbstractError(qint32 code, const QByteArray& category, const QByteArray& location, const QByteArray& text);

    bool isError() const;
    bool operator==(const AbstractError& other) const;
    bool operator!=(const AbstractError& other) const;

    qint32 code = 0;
    QByteArray category;
    QByteArray location;
    QByteArray text;
};

Q_DECLARE_METATYPE(AbstractError)

/** "<this source file>,<this line>", the location of an error made here. */
#define ABSTRACT_ERROR_LOCATION (QByteArray(__FILE__ ",") + QByteArray::number(__LINE__))
