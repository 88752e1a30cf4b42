# Shared build settings: warnings, sanitizers, the Qt precompiled header and the
# helpers every folder uses to declare its library and its tests.

# CI (CI=true in the environment) builds once from a clean clone with the configuration a user
# gets from scripts/test. What it changes is only what cannot differ for a user: no compiler
# cache, and tests fail instead of skipping when third-party test data or checkers are missing.
if("$ENV{CI}" STREQUAL "true")
    set(pq_ci ON)
else()
    set(pq_ci OFF)
endif()

# Builds go through ccache when it is there; checkouts side by side (worktrees) share its hits
# through the common base folder. CI builds once from a cold cache and skips it.
option(PQ_CCACHE "Compile through ccache when it is installed" ON)
find_program(PQ_CCACHE_PROGRAM ccache)
if(PQ_CCACHE AND PQ_CCACHE_PROGRAM AND NOT pq_ci AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    get_filename_component(pq_ccache_base "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${pq_ccache_base}"
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "${PQ_CCACHE_PROGRAM}")
endif()

# Test builds read only the sanitizers' stack traces: line tables (-g1) are enough for them and
# make compiling, assembling and linking markedly cheaper than full debug information. For the
# debugger, configure with -DPQ_DEBUGINFO=-g.
set(PQ_DEBUGINFO -g1 CACHE STRING "Debug information of Debug builds (-g, -g1, -g0)")
string(REGEX REPLACE "(^| )-g[0-3]?( |$)" "\\1${PQ_DEBUGINFO}\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")

# Unity builds compile a target's sources a batch at a time as one translation unit: the
# headers our sources share are parsed, and the inline code they instantiate is generated, once
# per batch instead of once per file, which roughly halves a cold build. Every build does it, so
# the build CI checks is the one users and contributors get; a header that does not stand on its
# own still shows in the header check (PqKopfpruefung.cmake). For quick rebuilds of one file
# while working, configure with -DPQ_UNITY=OFF.
# Batches of 32 put nearly every target into one unit: a cold sanitizer build needs a quarter
# less processor time than with batches of 8, and the largest unit stays under 1.5 GB of memory.
option(PQ_UNITY "Unity builds (several sources of a target as one translation unit)" ON)
set(PQ_UNITY_BATCH 32 CACHE STRING "Sources per unity batch")
if(PQ_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PQ_UNITY_BATCH})
    # gcc takes the sources a batch includes for headers and warns of every type they give
    # their anonymous namespace; in a source of its own that is no fault.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-subobject-linkage)
    endif()
endif()

# The picture programs (tests/screenshots.sh, tests/report-pages.sh) are tools for a person to
# look at the windows, no tests; those scripts build them on demand.
option(PQ_BILDPROGRAMME "Build the picture programs with every build" OFF)

# pq_bildprogramm(<target> ...): a picture program or its helper, built with everything else
# only when PQ_BILDPROGRAMME is on.
function(pq_bildprogramm)
    if(NOT PQ_BILDPROGRAMME)
        set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
endfunction()

# lld links the large sanitizer programs in a fraction of ld.bfd's time.
option(PQ_LLD "Link with lld when it is installed" ON)
find_program(PQ_LLD_PROGRAM ld.lld)
if(PQ_LLD AND PQ_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
endif()

set(PQ_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

add_library(pq_build_options INTERFACE)
# -pthread everywhere: libsecret's flags bring it (and _REENTRANT), which must match the shared PCH.
# Qt6::Test defines each target's own folders (for QFINDTESTDATA, which no test uses); gcc
# would refuse a shared precompiled header made with other values, so they are left undefined.
target_compile_options(pq_build_options INTERFACE -pthread -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
target_compile_definitions(pq_build_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER)
if(PQ_SANITIZE)
    target_compile_options(pq_build_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(pq_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(PQ_FUZZ)
    # Coverage feedback for libFuzzer in every library; the fuzz programs link its runtime.
    target_compile_options(pq_build_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Precompiled headers, each built once and reused by a group of targets: the Qt Core and
# standard headers (libraries without widgets, tools, fuzz targets), the same with the
# common Qt Widgets headers (the window libraries), and in tests/support the two test groups
# (gtest and QTest, without and with widgets).
set(PQ_PCH_KERN
    <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QDateTime> <QDate> <QObject>
    <optional> <variant> <vector> <memory> <functional> <algorithm>)
set(PQ_PCH_WIDGETS
    <QWidget> <QApplication> <QLabel> <QPushButton> <QLineEdit> <QVBoxLayout> <QHBoxLayout>
    <QMessageBox> <QMenu> <QAction> <QPainter> <QPointer> <QToolButton> <QDialog> <QFrame>
    <QCheckBox> <QComboBox> <QScrollArea> <QScrollBar>)

# pq_pch_gruppe(<target> LIBS ... HEADERS ...): a precompiled header for targets that link LIBS.
function(pq_pch_gruppe target)
    cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
    add_library(${target} STATIC "${PQ_CMAKE_DIR}/pch.cpp")
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS} pq_build_options)
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

pq_pch_gruppe(pq_pch LIBS Qt6::Core HEADERS ${PQ_PCH_KERN})
if(NOT PQ_FUZZ)
    pq_pch_gruppe(pq_pch_widgets LIBS Qt6::Widgets HEADERS ${PQ_PCH_KERN} ${PQ_PCH_WIDGETS})
endif()

# pq_use_pch(<target> [<pch target>]): the target reuses that precompiled header (pq_pch by default).
function(pq_use_pch target)
    set(pch pq_pch)
    if(ARGC GREATER 1)
        set(pch ${ARGV1})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
    target_link_libraries(${target} PRIVATE pq_build_options)
endfunction()

# Every source includes the moc output of its own header, so AUTOMOC's per-target moc file is
# (nearly) empty: it is compiled without the precompiled header, which costs more to load than
# the file itself.
function(pq_moc_ohne_pch target)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# pq_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Declares the static library pq_<name> whose headers are included as "<folder>/<Header>.h".
function(pq_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        return() # a folder whose first files have not been written yet
    endif()
    add_library(pq_${name} STATIC ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY PQ_BIBLIOTHEKEN pq_${name})
    target_include_directories(pq_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(pq_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(name MATCHES "^ui_" AND TARGET pq_pch_widgets)
        pq_use_pch(pq_${name} pq_pch_widgets)
    else()
        pq_use_pch(pq_${name})
    endif()
    pq_moc_ohne_pch(pq_${name})
endfunction()

# pq_add_test(<name> SOURCES ... LIBS ... [GUI] [SCHWER <Suite.Fall> ...])
# One gtest executable. Under ctest each gtest suite is one test that runs all its cases in one
# process, in a pinned environment (offscreen, Berlin time, de_DE, fresh XDG folders per case,
# made by the test main). Cases named in SCHWER (long ones) run as tests of their own, started
# first, so they don't hold up the end of a parallel run.
function(pq_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;SCHWER" ${ARGN})
    if(NOT ARG_SOURCES)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        set(support pq_test_support_gui)
    else()
        set(support pq_test_support_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${support} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    if(ARG_GUI)
        pq_use_pch(${name} pq_pch_test_gui)
    else()
        pq_use_pch(${name} pq_pch_test)
    endif()
    pq_moc_ohne_pch(${name})
    # Tests of the bank directory read the list converted at build time.
    if(TARGET pq_bankenliste)
        add_dependencies(${name} pq_bankenliste)
    endif()
    # The environment (offscreen, TZ, locale, PQ_TESTDATA, XDG folders) is pinned by the
    # shared test main, so a test binary run by hand behaves as under ctest. A suite whose
    # cases were all skipped exits with 77, which ctest shows as skipped.
    set(liste "${CMAKE_CURRENT_BINARY_DIR}/${name}_suiten.cmake")
    list(JOIN ARG_SCHWER ":" schwer)
    set(einbinden "${CMAKE_CURRENT_BINARY_DIR}/${name}_einbinden.cmake")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-Dprogramm=$<TARGET_FILE:${name}>" "-Dziel=${name}" "-Ddatei=${liste}"
            "-Dschwer=${schwer}" -Dtimeout=300 -P "${PQ_CMAKE_DIR}/PqTestSuites.cmake"
        BYPRODUCTS "${liste}"
        VERBATIM)
    file(WRITE "${einbinden}"
        "if(EXISTS [==[${liste}]==])\n"
        "    include([==[${liste}]==])\n"
        "else()\n"
        "    add_test([==[${name}_NICHT_GEBAUT]==] [==[${name}_NICHT_GEBAUT]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${einbinden}")
endfunction()
