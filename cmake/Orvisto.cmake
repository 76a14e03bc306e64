# Shared helpers for the subsystem folders.

# ov_library(NAME SOURCES ... LIBS ...): one static library per subsystem folder.
function(ov_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# ov_test(NAME SOURCES ... LIBS ... [XSERVER]): a GoogleTest program registered with CTest.
# Plain tests run on Qt's offscreen platform; XSERVER tests get their own Xvfb and window
# manager from the test fixture. OWN_MAIN: the sources bring their own main().
function(ov_test name)
    cmake_parse_arguments(ARG "XSERVER;OWN_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} ov_test_support)
    elseif(ARG_XSERVER)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} ov_test_xserver_main)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} ov_test_main)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "ORVISTO_PROGRAM_DIR=${OV_PROGRAM_DIR};ORVISTO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
    if(ARG_XSERVER)
        set_property(TEST ${name} PROPERTY RUN_SERIAL TRUE)
    endif()
endfunction()
