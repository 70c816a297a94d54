// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractError.h"

// Stores the fields as given; nothing checks that a non-zero code comes with a category or text.
AbstractError::AbstractError(
    qint32 code, const QByteArray& category, const QByteArray& location, const QByteArray& text)
    : code(code)
    , category(category)
    , location(location)
    , text(text)
{
}

// Only the code decides: an error with text but code 0 is not an error.
bool AbstractError::isError() const
{
    return code != 0;
}

// All four fields count, so the same code raised at two locations compares unequal.
bool AbstractError::operator==(const AbstractError& other) const
{
    return code == other.code && category == other.category && location == other.location && text == other.text;
}

bool AbstractError::operator!=(const AbstractError& other) const
{
    return !(*this == other);
}
