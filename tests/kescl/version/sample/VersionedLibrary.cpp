// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A library built only to be given a version block with a product version of its own, as the
// engine library is.
__attribute__((visibility("default"))) int versionedLibraryAnswer()
{
    return 42;
}
