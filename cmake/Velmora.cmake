# Shared helpers for the project's targets.

function(velmora_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# The .cpp (and .c) files below the folders, less those below the excluded folders.
function(velmora_collect_sources out dirs excludes)
  set(srcs)
  foreach(d ${dirs})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  foreach(x ${excludes})
    list(FILTER srcs EXCLUDE REGEX "^${x}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# velmora_library(NAME <target> [DIRS d1 d2 ...] [EXCLUDE dir ...] [PUBLIC_INCLUDE dir] [DEPS ...] [PRIVATE_DEPS ...])
# Builds a static library from every .cpp below the given folders, less the excluded sub-folders
# (libraries of their own).
function(velmora_library)
  cmake_parse_arguments(A "" "NAME;PUBLIC_INCLUDE" "DIRS;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  velmora_collect_sources(srcs "${A_DIRS}" "${A_EXCLUDE}")
  if(NOT srcs)
    return()
  endif()
  add_library(${A_NAME} STATIC ${srcs})
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${A_NAME} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# velmora_test(NAME <target> [DIRS ...] [EXCLUDE dir ...] DEPS ...)
# One GoogleTest executable from every .cpp below the folders; each test case becomes a CTest test
# with a timeout. The test entry runs headless (SDL's dummy drivers); the sources see the test data
# folder as VELMORA_TEST_DATA.
function(velmora_test)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DIRS;DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  velmora_collect_sources(srcs "${A_DIRS}" "${A_EXCLUDE}")
  if(NOT srcs)
    return()
  endif()
  add_executable(${A_NAME} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} testsupport GTest::gtest Threads::Threads)
  target_compile_definitions(${A_NAME} PRIVATE
    VELMORA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${A_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# velmora_bench(NAME <target> SOURCES ... DEPS ...): built by the test command, never run by it.
function(velmora_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
