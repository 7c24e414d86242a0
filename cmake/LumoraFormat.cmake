# SPDX-License-Identifier: GPL-3.0-or-later
# `format` rewrites the sources with clang-format; `format-check` fails when one differs.
find_program(CLANG_FORMAT_PROGRAM NAMES clang-format clang-format-14)
if(CLANG_FORMAT_PROGRAM)
  set(LUMORA_FORMAT_DIRS "src:tests:bench:tools")
  add_custom_target(format
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT_PROGRAM} -DMODE=fix
            -DDIRS=${LUMORA_FORMAT_DIRS} -P ${CMAKE_SOURCE_DIR}/cmake/RunClangFormat.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Formatting sources"
    VERBATIM)
  add_custom_target(format-check
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT_PROGRAM} -DMODE=check
            -DDIRS=${LUMORA_FORMAT_DIRS} -P ${CMAKE_SOURCE_DIR}/cmake/RunClangFormat.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Checking the formatting of the sources"
    VERBATIM)
endif()
