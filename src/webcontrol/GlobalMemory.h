// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComTypes.h"

// Movable memory blocks as binding data carries them (a POST body in a bind info).
using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

/** A new block of size bytes; null when memory runs out. */
WEBCONTROL_EXPORT HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
/** The block's bytes (one lock more); null for a null handle. */
WEBCONTROL_EXPORT void* GlobalLock(HGLOBAL memory);
/** One lock less; false once no lock is left. */
WEBCONTROL_EXPORT BOOL GlobalUnlock(HGLOBAL memory);
/** The block's size in bytes. */
WEBCONTROL_EXPORT std::size_t GlobalSize(HGLOBAL memory);
/** Frees the block; null on success. */
WEBCONTROL_EXPORT HGLOBAL GlobalFree(HGLOBAL memory);
