# Copyright (C) 2026 Brenmark Ltd.
# SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

find_program(CLANG_FORMAT_EXECUTABLE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXECUTABLE)
    add_custom_target(format
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-source --fix
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Formatting src/ and tests/ with clang-format"
        VERBATIM)
endif()
