// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/**
 * The engine's switches: what the application adds in OnBeforeCommandLineProcessing decides how
 * the engine starts (proxy, for one). A switch may carry a value.
 */
class CEF_EXPORT CefCommandLine : public virtual CefBase
{
public:
    static CefRefPtr<CefCommandLine> CreateCommandLine();

    /** Reads "--name" and "--name=value" items; other items are not switches and are skipped. */
    void InitFromArgv(int argc, const char* const* argv);
    void AppendSwitch(const CefString& name);
    void AppendSwitchWithValue(const CefString& name, const CefString& value);
    bool HasSwitch(const CefString& name) const;
    CefString GetSwitchValue(const CefString& name) const;
    bool HasSwitches() const;
    std::map<CefString, CefString> GetSwitches() const;

private:
    CefCommandLine();

    std::map<CefString, CefString> m_switches;
};
