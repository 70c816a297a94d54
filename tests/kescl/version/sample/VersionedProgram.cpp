// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A program built only to be given a version block by the build, as every deliverable is.
int main()
{
    return 0;
}
