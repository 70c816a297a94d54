// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/setup/kesWbaBrowserSettingsImpl.h"

void kesWbaBrowserSettingsImpl::SetUniversalAccessFromFileUrls(bool /*enabled*/)
{
}

void kesWbaBrowserSettingsImpl::SetFileAccessFromFileUrls(bool /*enabled*/)
{
}

void kesWbaBrowserSettingsImpl::SetWebSecurityDisabled(bool /*disabled*/)
{
}
