// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractRegisteredWindowMessages.h"

AbstractRegisteredWindowMessages::~AbstractRegisteredWindowMessages() = default;
