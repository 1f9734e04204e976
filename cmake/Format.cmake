# clang-format is the style authority of the C++ tree: `ninja format` rewrites every source in
# place, and the ctest test `clang_format` fails on any file that differs from its formatted form.
find_program(KALAMO_CLANG_FORMAT NAMES clang-format-14 clang-format)

set(_kalamo_format_globs)
foreach(dir src server tools tests bench fuzz)
  list(APPEND _kalamo_format_globs "${PROJECT_SOURCE_DIR}/${dir}/*.cpp"
       "${PROJECT_SOURCE_DIR}/${dir}/*.h")
endforeach()
file(GLOB_RECURSE KALAMO_CXX_SOURCES CONFIGURE_DEPENDS ${_kalamo_format_globs})

if(KALAMO_CLANG_FORMAT)
  add_custom_target(format
    COMMAND "${KALAMO_CLANG_FORMAT}" -i ${KALAMO_CXX_SOURCES}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Formatting the C++ sources with clang-format"
    VERBATIM)
  add_test(NAME clang_format
           COMMAND "${KALAMO_CLANG_FORMAT}" --dry-run -Werror ${KALAMO_CXX_SOURCES}
           WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
else()
  message(WARNING "clang-format not found: the format target and the format test are missing")
endif()
