// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefCommandLine.h"

#include <cstring>

#include <QString>

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine()
{
    // The constructor is private, so every command line is made here and handed out through a
    // CefRefPtr.
    return new CefCommandLine();
}

CefCommandLine::CefCommandLine() = default;

void CefCommandLine::InitFromArgv(int argc, const char* const* argv)
{
    // Starts at 1 to skip the program name in argv[0].
    for (int i = 1; i < argc; ++i) {
        // Skips null items, items not starting with two dashes and a bare "--", so "-v", "file"
        // and "--" add nothing.
        if (!argv[i] || std::strncmp(argv[i], "--", 2) != 0 || argv[i][2] == '\0') {
            continue;
        }
        const QString item = QString::fromLocal8Bit(argv[i] + 2);
        // Splits at the first '=', so "--a=b=c" gives switch a with value "b=c", and "--a=" gives
        // a with an empty value.
        const int equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            AppendSwitch(item.toStdWString());
        } else {
            AppendSwitchWithValue(item.left(equals).toStdWString(), item.mid(equals + 1).toStdWString());
        }
    }
}

void CefCommandLine::AppendSwitch(const CefString& name)
{
    AppendSwitchWithValue(name, CefString());
}

void CefCommandLine::AppendSwitchWithValue(const CefString& name, const CefString& value)
{
    if (!name.empty()) {
        // Assigning replaces any earlier value, so a repeated switch keeps its last value; an
        // empty name is dropped.
        m_switches[name] = value;
    }
}

bool CefCommandLine::HasSwitch(const CefString& name) const
{
    return m_switches.count(name) != 0;
}

CefString CefCommandLine::GetSwitchValue(const CefString& name) const
{
    const auto it = m_switches.find(name);
    return it == m_switches.end() ? CefString() : it->second;
}

bool CefCommandLine::HasSwitches() const
{
    return !m_switches.empty();
}

std::map<CefString, CefString> CefCommandLine::GetSwitches() const
{
    return m_switches;
}
