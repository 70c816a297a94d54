// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

// Events and the objects that carry them cross from a loaded library into its host, where they are
// recognised by their run-time class. A class marked with this keeps its type information visible
// in every binary that compiles it, so that both sides agree on it; the library's export is marked
// the same way.
#define KES_SHARED_EXPORT __attribute__((visibility("default")))
