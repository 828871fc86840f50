# Compiler flags of the fuzz build: every library of the project is built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any undefined behaviour ends the run) and libFuzzer's coverage hooks.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "VELMORA_FUZZ needs clang (libFuzzer); the fuzz targets are not built")
  set(VELMORA_FUZZ OFF CACHE BOOL "" FORCE)
  return()
endif()
set(VELMORA_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${VELMORA_SANITIZE} -fsanitize=fuzzer-no-link)
add_link_options(${VELMORA_SANITIZE})
