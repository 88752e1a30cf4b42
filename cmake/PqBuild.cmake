# Shared build settings: warnings, sanitizers, the Qt precompiled header and the
# helpers every folder uses to declare its library and its tests.

# Developer builds go through ccache when it is there; checkouts side by side (worktrees) share
# its hits through the common base folder. CI builds from a cold cache and skips it.
option(PQ_CCACHE "Compile through ccache when it is installed" ON)
find_program(PQ_CCACHE_PROGRAM ccache)
if(PQ_CCACHE AND PQ_CCACHE_PROGRAM AND NOT "$ENV{CI}" STREQUAL "true" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    get_filename_component(pq_ccache_base "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${pq_ccache_base}"
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "${PQ_CCACHE_PROGRAM}")
endif()

add_library(pq_build_options INTERFACE)
# -pthread everywhere: libsecret's flags bring it (and _REENTRANT), which must match the shared PCH.
target_compile_options(pq_build_options INTERFACE -pthread -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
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

# One precompiled header with the Qt Core headers, built once and reused by every target.
add_library(pq_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch.cpp")
target_link_libraries(pq_pch PUBLIC Qt6::Core pq_build_options)
target_precompile_headers(pq_pch PRIVATE
    <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QDateTime> <QDate> <QObject>
    <optional> <variant> <vector> <memory> <functional> <algorithm>)

function(pq_use_pch target)
    target_precompile_headers(${target} REUSE_FROM pq_pch)
    target_link_libraries(${target} PRIVATE pq_build_options)
endfunction()

# pq_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Declares the static library pq_<name> whose headers are included as "<folder>/<Header>.h".
function(pq_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        return() # a folder whose first files have not been written yet
    endif()
    add_library(pq_${name} STATIC ${ARG_SOURCES})
    target_include_directories(pq_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(pq_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    pq_use_pch(pq_${name})
endfunction()

# pq_add_test(<name> SOURCES ... LIBS ... [GUI])
# One gtest executable; every test case runs as its own ctest test in a pinned
# environment (offscreen, Berlin time, de_DE, fresh XDG folders made by the test main).
function(pq_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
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
    pq_use_pch(${name})
    # Tests of the bank directory read the list converted at build time.
    if(TARGET pq_bankenliste)
        add_dependencies(${name} pq_bankenliste)
    endif()
    # The environment (offscreen, TZ, locale, PQ_TESTDATA, XDG folders) is pinned by the
    # shared test main, so a test binary run by hand behaves as under ctest.
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
            TIMEOUT 300)
endfunction()
