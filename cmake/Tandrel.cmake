# Shared build rules: the build tree mirrors the installed tree
# (bin/, lib/, lib/tandrel/PlugIns/, libexec/tandrel/) so everything runs uninstalled.
include(GNUInstallDirs)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib/static")
set(TANDREL_PLUGIN_DIR "lib/tandrel/PlugIns")
set(TANDREL_LIBEXEC_DIR "libexec/tandrel")
set(TANDREL_TEST_BIN_DIR "${CMAKE_BINARY_DIR}/tests")

# Everything is hidden unless a library exports it; several deliverables define the
# image functions under one name and each must resolve the name to its own copy.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_SKIP_INSTALL_RPATH OFF)

if(TANDREL_SANITIZE)
  add_compile_options(-fsanitize=${TANDREL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${TANDREL_SANITIZE})
endif()

# Warnings and Qt hygiene for the project's own code.
function(tandrel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
endfunction()

# tandrel_add_library(NAME [SOURCES...]) : a shared library in lib/.
function(tandrel_add_library name)
  add_library(${name} SHARED ${ARGN})
  tandrel_target_defaults(${name})
  set_target_properties(${name} PROPERTIES
    INSTALL_RPATH "$ORIGIN"
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS ${name} LIBRARY DESTINATION lib)
endfunction()

# tandrel_add_program(NAME bin|libexec SOURCES...) : a program in bin/ or libexec/tandrel/.
function(tandrel_add_program name where)
  add_executable(${name} ${ARGN})
  tandrel_target_defaults(${name})
  if(where STREQUAL "libexec")
    set_target_properties(${name} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${TANDREL_LIBEXEC_DIR}"
      INSTALL_RPATH "$ORIGIN/../../lib")
    install(TARGETS ${name} RUNTIME DESTINATION ${TANDREL_LIBEXEC_DIR})
  else()
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()
endfunction()

# tandrel_add_plugin(NAME SOURCES...) : a renderer module in lib/tandrel/PlugIns/NAME.so.
function(tandrel_add_plugin name)
  add_library(${name} MODULE ${ARGN})
  tandrel_target_defaults(${name})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${TANDREL_PLUGIN_DIR}"
    INSTALL_RPATH "$ORIGIN/../..")
  install(TARGETS ${name} LIBRARY DESTINATION ${TANDREL_PLUGIN_DIR})
endfunction()

# tandrel_add_translations(TARGET PREFIX /Name TS_FILES a.ts b.ts)
# Compiles the .ts sources to .qm and puts them into TARGET's resources under PREFIX/i18n.
function(tandrel_add_translations target)
  cmake_parse_arguments(TR "" "PREFIX" "TS_FILES" ${ARGN})
  qt_add_lrelease(${target} TS_FILES ${TR_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files)
  qt_add_resources(${target} "${target}_translations"
    PREFIX "${TR_PREFIX}/i18n" BASE "${CMAKE_CURRENT_BINARY_DIR}" FILES ${qm_files})
endfunction()

# tandrel_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [TIMEOUT s])
# A QtTest program, run by CTest inside the test sandbox (scripts/test).
function(tandrel_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  tandrel_target_defaults(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${TANDREL_TEST_BIN_DIR}"
    BUILD_WITH_INSTALL_RPATH OFF)
  target_compile_definitions(${name} PRIVATE
    TANDREL_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TANDREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# tandrel_add_renderer(NAME GENERATOR program GENERATOR_SOURCE file COMMENT text
#                      [GENERATOR_INCLUDES dirs...])
# A renderer plug-in, lib/tandrel/PlugIns/NAME.so, from the .cpp, .h and .ui files of the calling
# folder, on the render engine (QVRenderCommon). Its resources (masks, the AlphaSpace background)
# are drawn at build time by a committed generator, a small Qt Gui program run as
# `program OUTPUT_FOLDER` that also writes NAME.qrc (prefix /NAME); rcc compiles it into the module.
function(tandrel_add_renderer name)
  cmake_parse_arguments(R "" "GENERATOR;GENERATOR_SOURCE;COMMENT" "GENERATOR_INCLUDES" ${ARGN})
  add_executable(${R_GENERATOR} ${R_GENERATOR_SOURCE})
  tandrel_target_defaults(${R_GENERATOR})
  target_link_libraries(${R_GENERATOR} PRIVATE Qt6::Gui)
  target_include_directories(${R_GENERATOR} PRIVATE ${R_GENERATOR_INCLUDES})
  set_target_properties(${R_GENERATOR} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" BUILD_WITH_INSTALL_RPATH OFF)

  set(resources "${CMAKE_CURRENT_BINARY_DIR}/resources")
  set(qrc_cpp "${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp")
  add_custom_command(
    OUTPUT "${qrc_cpp}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${resources}"
    COMMAND ${R_GENERATOR} "${resources}"
    COMMAND Qt6::rcc --name ${name} -o "${qrc_cpp}" "${resources}/${name}.qrc"
    DEPENDS ${R_GENERATOR}
    COMMENT "${R_COMMENT}"
    VERBATIM)
  set_source_files_properties("${qrc_cpp}" PROPERTIES SKIP_AUTOGEN ON GENERATED ON)

  file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h *.ui)
  tandrel_add_plugin(${name} ${sources} "${qrc_cpp}")
  target_link_libraries(${name} PRIVATE QVRenderCommon QVExportDialogs QVKit PlatformCore Qt6::Widgets)
endfunction()

# tandrel_add_fuzzer(NAME SOURCES... [INCLUDES dirs...] [LIBS ...] [ARGS libFuzzer options...]
#                    [SECONDS s])
# A libFuzzer target (clang, -fsanitize=fuzzer, with the build's sanitizers) and its smoke run:
# a CTest test labelled "fuzz" that fuzzes for SECONDS (60) from the corpus folder
# tests/fuzz/corpus/NAME when there is one, inside the test sandbox. Only with TANDREL_FUZZ;
# the target "fuzzers" builds them all (scripts/test --fuzz-smoke).
function(tandrel_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;INCLUDES;LIBS;ARGS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  add_executable(${name} ${F_SOURCES})
  tandrel_target_defaults(${name})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${TANDREL_TEST_BIN_DIR}" BUILD_WITH_INSTALL_RPATH OFF)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
  set(work "${CMAKE_BINARY_DIR}/fuzz/${name}")
  set(corpus "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name}")
  set(seeds)
  if(IS_DIRECTORY "${corpus}")
    set(seeds "${corpus}")
  endif()
  file(MAKE_DIRECTORY "${work}/corpus")
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${F_SECONDS} -print_final_stats=1 "-artifact_prefix=${work}/"
            ${F_ARGS} "${work}/corpus" ${seeds})
  math(EXPR timeout "${F_SECONDS} * 3 + 60")
  # The code under test logs every input it refuses; millions of inputs would fill the log.
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout}
    ENVIRONMENT "QT_LOGGING_RULES=*.debug=false\\;*.info=false\\;*.warning=false")
endfunction()
