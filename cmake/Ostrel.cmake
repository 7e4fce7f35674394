# Common settings of every target of the tree.

set(OSTREL_STAGE ${CMAKE_BINARY_DIR}/stage)
file(MAKE_DIRECTORY ${OSTREL_STAGE}/bin ${OSTREL_STAGE}/lib ${OSTREL_STAGE}/SITE)

# Test-only helper programs: built with the tests, never staged.
set(OSTREL_TESTBIN ${CMAKE_BINARY_DIR}/testbin)
file(MAKE_DIRECTORY ${OSTREL_TESTBIN})

set(OSTREL_WARNINGS -Wall -Wextra)
if(OSTREL_WERROR)
  list(APPEND OSTREL_WARNINGS -Werror)
endif()
add_compile_options(${OSTREL_WARNINGS})

if(OSTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# OSTREL_TEST_HOOKS decides whether the test-only programs with fault
# injection (testbin/qcgen-hooks, the demos' *-hooks copies) are built; it
# never changes what is staged.

# ostrel_library(name SOURCES...): one static library per subsystem folder.
function(ostrel_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# ostrel_stage_program(target): put a tool into the staged installation's bin.
function(ostrel_stage_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OSTREL_STAGE}/bin)
endfunction()

# ostrel_gtest(name SOURCES... LIBS libs...): a GoogleTest program registered with CTest.
function(ostrel_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT OSTREL_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "OSTREL=${OSTREL_STAGE}")
endfunction()

# ostrel_lit(name DIR): the lit tests of one folder as one CTest test.
function(ostrel_lit name dir)
  if(NOT OSTREL_TESTS)
    return()
  endif()
  add_test(NAME lit.${name}
    COMMAND ${Python3_EXECUTABLE} ${OSTREL_LIT} -sv --no-progress-bar ${dir})
  set_tests_properties(lit.${name} PROPERTIES ENVIRONMENT
    "OSTREL_STAGE=${OSTREL_STAGE};OSTREL_BUILD=${CMAKE_BINARY_DIR};OSTREL_LIT_OUT=${CMAKE_BINARY_DIR}/lit-out;OSTREL_LLVM_BIN=${OSTREL_LLVM_BIN};OSTREL_SANITIZE=${OSTREL_SANITIZE};OSTREL_TEST_HOOKS=${OSTREL_TEST_HOOKS}")
endfunction()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(OSTREL_LLVM_BIN /usr/lib/llvm-14/bin CACHE PATH "Directory of FileCheck and not")
set(OSTREL_LIT /usr/lib/llvm-14/build/utils/lit/lit.py CACHE FILEPATH "The lit test runner")
