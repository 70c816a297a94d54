// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/AppVersion.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <locale>
#include <sstream>

namespace
{

bool isBlank(char c)
{
    // Only the space is a blank: a tab after a number ends the list of parts and starts the
    // suffix.
    return c == ' ';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipBlanks(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

std::size_t skipDigits(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

// A date in front of the version ("12/31/2018 1.2.3") belongs to the text it came from, not to
// the version; any of its three numbers may be missing.
std::size_t skipDatePrefix(const std::string& text, std::size_t pos)
{
    // "12/31/2018 1.2" returns the position of "1". "1.2.3" meets '.' where a slash is needed and
    // returns pos unchanged. "//5 1.0" passes, as empty numbers count.
    std::size_t end = skipDigits(text, pos);
    for (int slash = 0; slash < 2; ++slash) {
        if (end >= text.size() || text[end] != '/') {
            return pos;
        }
        end = skipDigits(text, end + 1);
    }
    return skipBlanks(text, end);
}

AppVersionPart readPart(const std::string& text, std::size_t begin, std::size_t end)
{
    constexpr auto maxValue = std::numeric_limits<std::uint64_t>::max();
    AppVersionPart part;
    std::size_t zeros = 0;
    while (begin + zeros < end && text[begin + zeros] == '0') {
        ++zeros;
    }
    for (std::size_t i = begin + zeros; i < end; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // value * 10 + digit exceeds the maximum exactly when value > (max - digit) / 10, so the
        // test runs before the multiply; twenty nines end at the maximum.
        if (part.value > (maxValue - digit) / 10) {
            part.value = maxValue;
            break;
        }
        part.value = part.value * 10 + digit;
    }
    // An all-zero part such as "000" keeps value 0 and its zeros go uncounted.
    if (part.value != 0) {
        part.leadingZeros = static_cast<std::int32_t>(
            std::min<std::size_t>(zeros, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    }
    return part;
}

std::string partText(const AppVersionPart& part)
{
    return std::string(static_cast<std::size_t>(part.leadingZeros), '0') + std::to_string(part.value);
}

// Trailing zero parts carry no information once the version has its "major.minor".
std::size_t significantCount(const AppVersion& version)
{
    std::size_t count = version.size();
    while (count > 2 && version[count - 1].value == 0) {
        --count;
    }
    return count;
}

// Reads "a.b" whatever the process locale says a decimal point is.
double decimalOf(const AppVersionPart& whole, const AppVersionPart& fraction)
{
    // Writing each part through partText keeps its zeros: whole 1 and fraction "05" read as 1.05,
    // not 1.5. A failed read gives 0.
    std::istringstream stream(partText(whole) + '.' + partText(fraction));
    stream.imbue(std::locale::classic());
    double result = 0;
    stream >> result;
    return stream.fail() ? 0 : result;
}

int threeWay(double a, double b)
{
    if (b > a) {
        return -1;
    }
    return a > b ? 1 : 0;
}

// Parts order as: zero below every non-zero part; among non-zero parts more leading zeros is
// lower (1.05 < 1.5), and only then the value decides. Deciding by the zero counts whenever they
// differ keeps compare(a, b) == -compare(b, a).
bool isLowerPart(const AppVersionPart& a, const AppVersionPart& b)
{
    // "05" (5, one zero) against "5" is decided by the zeros, so 1.05 < 1.5. "09" against "1" also
    // makes "09" lower, as 0.09 < 0.1 would.
    if (a.value != 0 && b.value != 0 && a.leadingZeros != b.leadingZeros) {
        return a.leadingZeros > b.leadingZeros;
    }
    return a.value < b.value;
}

} // namespace

AppVersion::~AppVersion() = default;

bool AppVersion::fromString(const std::string& text)
{
    // Both are cleared first, so a failed read leaves an empty version, not the previous one.
    clear();
    m_suffix.clear();
    if (text.empty()) {
        return false;
    }

    std::size_t pos = skipDatePrefix(text, skipBlanks(text, 0));
    if (pos < text.size() && (text[pos] == 'v' || text[pos] == 'V')) {
        ++pos;
    }

    // The suffix keeps the blanks that stand between the last number or separator and itself.
    std::size_t consumed = pos;
    // "5, 1, 2600, 0" reads 5, 1, 2600 and 0, with the blanks around the commas skipped. The
    // trailing 0 is trimmed later, giving 5.1.2600.
    while (pos < text.size()) {
        pos = skipBlanks(text, pos);
        const std::size_t digitsEnd = skipDigits(text, pos);
        if (digitsEnd == pos) {
            break;
        }
        push_back(readPart(text, pos, digitsEnd));
        consumed = digitsEnd;
        pos = skipBlanks(text, digitsEnd);
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            // "1.2.beta" gives the suffix "beta", while "1.2 beta" keeps consumed after "2" and
            // gives " beta". "1..2" stops at the second dot with the suffix ".2".
            consumed = pos;
        }
    }

    if (empty()) {
        return false;
    }
    if (pos < text.size()) {
        m_suffix = text.substr(consumed);
    }
    resize(significantCount(*this));
    return true;
}

std::string AppVersion::toString() const
{
    std::string text;
    const std::size_t count = significantCount(*this);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += partText((*this)[i]);
    }
    return text + m_suffix;
}

void AppVersion::toDoubles(double* first, double* second) const
{
    double a = 0;
    double b = 0;
    if (size() == 1) {
        a = static_cast<double>(front().value);
    } else if (size() >= 2) {
        a = decimalOf((*this)[0], (*this)[1]);
        if (size() == 3) {
            b = static_cast<double>((*this)[2].value);
        } else if (size() >= 4) {
            b = decimalOf((*this)[2], (*this)[3]);
        }
    }
    if (first) {
        *first = a;
    }
    if (second) {
        *second = b;
    }
}

int AppVersion::compare(const AppVersion& other, bool useDoubles) const
{
    if (empty() || other.empty()) {
        // An empty version equals another empty one and is below any non-empty one: threeWay(0, 1)
        // is -1.
        return threeWay(empty() ? 0 : 1, other.empty() ? 0 : 1);
    }
    return useDoubles ? compareDoubles(other) : compareParts(other);
}

const std::string& AppVersion::suffix() const
{
    return m_suffix;
}

void AppVersion::setSuffix(const std::string& suffix)
{
    m_suffix = suffix;
}

int AppVersion::compareParts(const AppVersion& other) const
{
    const std::size_t common = std::min(size(), other.size());
    for (std::size_t i = 0; i < common; ++i) {
        const AppVersionPart& mine = (*this)[i];
        const AppVersionPart& theirs = other[i];
        if (mine != theirs) {
            return isLowerPart(mine, theirs) ? -1 : 1;
        }
    }
    const AppVersion& longer = size() > other.size() ? *this : other;
    const bool restIsZero = std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(common), longer.end(),
        [](const AppVersionPart& part) { return part.value == 0; });
    if (restIsZero) {
        return 0;
    }
    return size() < other.size() ? -1 : 1;
}

int AppVersion::compareDoubles(const AppVersion& other) const
{
    double a1 = 0;
    double a2 = 0;
    double b1 = 0;
    double b2 = 0;
    toDoubles(&a1, &a2);
    other.toDoubles(&b1, &b2);
    // The second pair decides only on a tie: "1.2.9" is below "1.3", as 1.2 < 1.3. Here "1.10"
    // equals "1.1", both 1.1, though compareParts finds "1.10" higher.
    const int first = threeWay(a1, b1);
    return first != 0 ? first : threeWay(a2, b2);
}
