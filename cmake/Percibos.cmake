# Helpers shared by every folder's CMakeLists.txt.
#
#   percibos_library(NAME [ESTATICA] SOURCES a.cpp b.cpp DEPS other_lib Qt6::Widgets)
#     a static library (shared with PERCIBOS_COMPARTIDAS, for the program's own under src/); its folder and src/
#     are on the include path of whoever links it.
#   percibos_test(NAME SOURCES t.cpp DEPS lib ...)
#     a GoogleTest program registered with CTest; runs with the offscreen Qt platform,
#     each test case in a scratch folder of its own (also in PERCIBOS_TEST_WORK), with
#     PERCIBOS_SOURCE_DIR pointing at the checkout.

function(percibos_library name)
  cmake_parse_arguments(P "ESTATICA" "" "SOURCES;DEPS" ${ARGN})
  # Shared (PERCIBOS_COMPARTIDAS) only the program's own libraries, and of them not one that leaves a function to
  # whoever links it (ESTATICA); the tests' helpers link GoogleTest, a static library that must be in each program
  # once, so they stay static.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/src/" en_src)
  if(PERCIBOS_COMPARTIDAS AND en_src EQUAL 0 AND NOT P_ESTATICA)
    add_library(${name} SHARED ${P_SOURCES})
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  else()
    add_library(${name} STATIC ${P_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  if(P_DEPS)
    target_link_libraries(${name} PUBLIC ${P_DEPS})
  endif()
endfunction()

function(percibos_test name)
  cmake_parse_arguments(P "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${work})
  # Every test program carries carpeta_trabajo.cpp: run by hand, outside ctest, it still works in a scratch
  # folder of the build (PERCIBOS_TEST_CARPETA_A_MANO), never in the folder it was started from.
  add_executable(${name} ${P_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/carpeta_trabajo.cpp)
  target_link_libraries(${name} PRIVATE ${P_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    PERCIBOS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PERCIBOS_BINARY_DIR="${PROJECT_BINARY_DIR}"
    PERCIBOS_TEST_CARPETA_A_MANO="${work}/a_mano")
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 300)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;PERCIBOS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(PERCIBOS_SANITIZE)
    # The third-party leak suppressions apply however ctest is started, with or without the preset.
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${work}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES
      TIMEOUT ${P_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # CTest runs every test case as a process of its own, many at once: each case gets a scratch folder of
  # its own (working directory and PERCIBOS_TEST_WORK), so fixed file names cannot collide between cases.
  # The environment is set here too because gtest_discover_tests writes a list-valued property as
  # separate arguments, and only the first variable of ENVIRONMENT would reach the tests.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_entorno.cmake)
  file(CONFIGURE OUTPUT ${script} CONTENT [==[
foreach(caso IN LISTS @name@_TESTS)
  string(REGEX REPLACE "  # GetParam\\(\\).*$" "" carpeta "${caso}")
  string(MAKE_C_IDENTIFIER "${carpeta}" carpeta)
  set(carpeta "@work@/${carpeta}")
  file(MAKE_DIRECTORY "${carpeta}")
  set_tests_properties("${caso}" PROPERTIES WORKING_DIRECTORY "${carpeta}"
    ENVIRONMENT "@env@;PERCIBOS_TEST_WORK=${carpeta}")
endforeach()
]==] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, in name order.
function(percibos_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
