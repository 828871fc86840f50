# Removes every file below FOLDER that the list file LIST (one path below FOLDER a line) does not
# name, so that a file taken from the sources leaves the built copy of a package as well.
#   cmake -DFOLDER=<folder> -DLIST=<list file> -P PruneFolder.cmake
cmake_minimum_required(VERSION 3.16)
file(STRINGS ${LIST} keep)
file(GLOB_RECURSE present RELATIVE ${FOLDER} ${FOLDER}/*)
foreach(file ${present})
  if(NOT file IN_LIST keep)
    file(REMOVE ${FOLDER}/${file})
  endif()
endforeach()
