// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineScriptText.h"

#include <cmath>

QString EngineScriptText::stringLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        const ushort code = c.unicode();
        switch (code) {
        case '"':
            literal += QLatin1String("\\\"");
            break;
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        // JavaScript treats these as line terminators, which older engines do not accept raw
        // inside a string literal.
        case 0x2028:
        case 0x2029:
            literal += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
            break;
        default:
            if (code < 0x20) {
                literal += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
            } else {
                literal += c;
            }
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

QString EngineScriptText::numberLiteral(double value)
{
    // NaN and the infinities have no digit form, so the script's own names for them are written.
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    // Seventeen significant digits let any double be read back exactly; 0.1 prints as
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}
