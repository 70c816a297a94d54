// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "kescl/version/AppVersionPart.h"

/**
 * A dotted version number read from free text ("v1.2.3", "12/31/2018 11.0", "5, 1, 2600, 0"):
 * its numeric parts plus whatever text followed them. Compared part by part or as two decimal
 * numbers; the suffix never takes part in a comparison. A plain value, owned by whoever holds it.
 */
class AppVersion : public std::vector<AppVersionPart>
{
public:
    AppVersion() = default;
    AppVersion(const AppVersion&) = default;
    AppVersion(AppVersion&&) = default;
    AppVersion& operator=(const AppVersion&) = default;
    AppVersion& operator=(AppVersion&&) = default;
    virtual ~AppVersion();

    /** Replaces the whole value by the version in the text; true when at least one part was read. */
    bool fromString(const std::string& text);
    std::string toString() const;

    /** Both numbers start at 0; see compare(). Either output may be null. */
    void toDoubles(double* first = nullptr, double* second = nullptr) const;

    /**
     * -1 when this version is lower than the other, 0 when equal, 1 when higher. useDoubles compares
     * "major.minor" and "build.revision" as decimal numbers instead of part by part.
     */
    int compare(const AppVersion& other, bool useDoubles) const;

    const std::string& suffix() const;
    void setSuffix(const std::string& suffix);

private:
    int compareParts(const AppVersion& other) const;
    int compareDoubles(const AppVersion& other) const;

    std::string m_suffix;
};
