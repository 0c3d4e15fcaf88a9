# Compiler settings shared by every target of our own (not by third-party code).
function(tazmerin_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TAZMERIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A test suite: one executable per module folder of a test label, built from every source in it.
#   tazmerin_test_suite(LABEL unit MODULE protocol LIBS tazmerin_protocol)
# builds tests/unit/protocol/*.cpp into test_unit_protocol and registers its cases with the label.
function(tazmerin_test_suite)
  cmake_parse_arguments(ARG "" "LABEL;MODULE;TIMEOUT" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_LABEL}/${ARG_MODULE}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target test_${ARG_LABEL}_${ARG_MODULE})
  add_executable(${target} ${sources})
  tazmerin_defaults(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE
    TAZMERIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAZMERIN_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TAZMERIN_ASSETS_DIR="${TAZMERIN_ASSETS_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
endfunction()
