// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/TaskwardenMain.h"

int main(int argc, char** argv)
{
    return taskwardenMain(argc, argv);
}
