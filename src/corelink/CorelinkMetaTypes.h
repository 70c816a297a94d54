// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * Registers the types that corelink's signals and slots carry by name, so that a call queued to
 * another thread can copy them whatever the host registered. Called by the classes whose signals
 * or slots carry them; cheap after the first call.
 */
void registerCorelinkMetaTypes();
