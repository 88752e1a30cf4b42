# The header check: every header of src/ and tests/ compiled on its own, as the only include of
# a translation unit of its own (and twice, so a missing include guard shows too). Unity batches
# hide a header that leans on what an earlier source of its batch included; here it stands alone.
# No precompiled header and no sanitizers: only what the header itself includes is there, and
# the compiler parses and stops. The objects are empty and link nowhere.
#
# pq_kopfpruefung(): call once, after every library and test support target is declared.
function(pq_kopfpruefung)
    file(GLOB_RECURSE koepfe_src CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/src/*.h")
    file(GLOB_RECURSE koepfe_tests CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/tests/*.h")
    set(ordner "${CMAKE_BINARY_DIR}/kopfpruefung")
    set(quellen)
    foreach(kopf IN LISTS koepfe_src koepfe_tests)
        string(MAKE_C_IDENTIFIER "${kopf}" name)
        set(quelle "${ordner}/${name}.cpp")
        set(inhalt "#include \"${kopf}\"\n#include \"${kopf}\"\n")
        # Written only when new or changed, so a configure run does not rebuild them all.
        if(EXISTS "${quelle}")
            file(READ "${quelle}" bisher)
        else()
            set(bisher "")
        endif()
        if(NOT bisher STREQUAL inhalt)
            file(WRITE "${quelle}" "${inhalt}")
        endif()
        list(APPEND quellen "${quelle}")
    endforeach()

    find_package(LibXml2 REQUIRED)
    add_library(pq_kopfpruefung OBJECT ${quellen})
    set_target_properties(pq_kopfpruefung PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    target_include_directories(pq_kopfpruefung PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
    # What the libraries offer their users (include folders, definitions), and the rules every
    # source of ours is compiled under; sanitizers and debug information add nothing here.
    get_property(bibliotheken GLOBAL PROPERTY PQ_BIBLIOTHEKEN)
    target_link_libraries(pq_kopfpruefung PRIVATE ${bibliotheken} pq_test_support_gui pq_test_support_fints
        pq_test_poppler LibXml2::LibXml2 PkgConfig::LIBZIP ZLIB::ZLIB GTest::gtest GTest::gmock Qt6::Widgets
        Qt6::Test Qt6::Svg Qt6::PrintSupport Qt6::Pdf Qt6::Concurrent)
    target_compile_options(pq_kopfpruefung PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
        -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR -g0)
    target_compile_definitions(pq_kopfpruefung PRIVATE
        $<TARGET_PROPERTY:pq_build_options,INTERFACE_COMPILE_DEFINITIONS>)
endfunction()
