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

# The name under which a source folder's headers are included: its path below src/, platform/,
# tools/ or tests/, or below the repository root for the folders that sit there ("tovak/popcap/xml",
# "win32", "imaging", "pak", "support").
function(velmora_include_name out dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "^(src|platform|tools|tests)/" "" rel "${rel}")
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# Makes <link> a symbolic link to <src>; where excluded folders lie below <src>, <link> is instead a
# folder of links to <src>'s other entries, so that the excluded folders are not reachable through it.
function(velmora_link_tree link src excludes)
  set(inside)
  foreach(x ${excludes})
    if(x STREQUAL src)
      return()
    endif()
    string(FIND "${x}" "${src}/" at)
    if(at EQUAL 0)
      list(APPEND inside ${x})
    endif()
  endforeach()
  if(NOT inside)
    file(CREATE_LINK ${src} ${link} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${link})
  # Listed with CONFIGURE_DEPENDS so that a new file there is linked on the next build.
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
  foreach(e ${entries})
    velmora_link_tree(${link}/${e} ${src}/${e} "${inside}")
  endforeach()
endfunction()

# velmora_include_root(<target> <dir>... [EXCLUDE <dir>...])
# Gives the target its own include root in the build folder, holding only links to its folders under
# their include names (build/include/imaging/imaging -> <source>/imaging), less the excluded
# sub-folders (libraries of their own, with roots of their own). Linking the target exposes that root
# and nothing else.
function(velmora_include_root target)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(d ${A_UNPARSED_ARGUMENTS})
    velmora_include_name(name ${d})
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    velmora_link_tree(${root}/${name} ${d} "${A_EXCLUDE}")
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# velmora_library(NAME <target> [DIRS d1 d2 ...] [EXCLUDE dir ...] [DEPS ...] [PRIVATE_DEPS ...])
# Builds a static library from every .cpp below the given folders, less the excluded sub-folders
# (libraries of their own), with its own include root (velmora_include_root). PUBLIC_INCLUDE is
# still accepted and no longer used: the include root replaces it.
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
  velmora_include_root(${A_NAME} ${A_DIRS} EXCLUDE ${A_EXCLUDE})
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
  # The test support first: it stands above every library it uses, so no library repeats on the line.
  target_link_libraries(${A_NAME} PRIVATE testsupport ${A_DEPS} GTest::gtest Threads::Threads)
  target_compile_definitions(${A_NAME} PRIVATE
    VELMORA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${A_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${A_TIMEOUT})
  # The programs that scripts/whole_tests.sh runs whole (tests/test_programs.txt in the build).
  set_property(GLOBAL APPEND PROPERTY VELMORA_TEST_PROGRAMS "$<TARGET_FILE:${A_NAME}>")
endfunction()

# velmora_bench(NAME <target> SOURCES ... DEPS ...): built by the test command, which also runs it
# briefly, each benchmark to its second iteration (the CTest test bench.<target>,
# scripts/run_benchmark.sh): it fails when the program or one of its benchmarks stops with an error,
# or when the program leaves files behind. BenchPlace.cpp puts what the program writes beside its
# executable into its scratch folder.
function(velmora_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/bench/BenchPlace.cpp)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} win32 benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench) # the shared bench headers
  add_test(NAME bench.${A_NAME} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run_benchmark.sh $<TARGET_FILE:${A_NAME}>)
  set_tests_properties(bench.${A_NAME} PROPERTIES TIMEOUT 300 LABELS benchmark)
endfunction()

# velmora_bench_copies(<target>): the CTest test bench.<target>.copies, three copies of the
# benchmark program at once with one temporary folder (scripts/run_benchmark_copies.sh), for the
# programs that write files.
function(velmora_bench_copies target)
  add_test(NAME bench.${target}.copies COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run_benchmark_copies.sh 3 $<TARGET_FILE:${target}>)
  set_tests_properties(bench.${target}.copies PROPERTIES TIMEOUT 300 LABELS benchmark)
endfunction()

# velmora_keep_registrations(<library> <marker>...)
# The project's one way of keeping the files of a static library that nothing calls: those that
# register themselves while the program starts (class factories, start-up hooks). Each such file
# defines an extern "C" marker; every link of the library (the program, tests, benchmarks, fuzz
# targets) asks the linker for the markers, which takes those files and everything they use. Unlike
# a whole-archive link it travels with the library, so a target may reach the library by any path,
# once or several times.
function(velmora_keep_registrations target)
  foreach(marker ${ARGN})
    target_link_options(${target} INTERFACE "LINKER:--undefined=${marker}")
  endforeach()
endfunction()
