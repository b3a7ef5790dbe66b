# One library per source folder: every .cpp and .h directly in the folder, nothing from its subfolders.
#
# The layers hold because no library sees the source tree: each has an include root of its own in the
# build tree, holding one forwarding header per header of its folder under the folder's path
# (link/X.h, link/platform/X.h). A library sees that root and, through its links, the roots of the
# libraries it links; an include of any other header fails to compile, naming the file and line.
# ROOT is the folder the include paths start at (src unless told).
function(wexa_library target)
  cmake_parse_arguments(ARG "" "ROOT" "LINK" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${PROJECT_SOURCE_DIR}/src)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(include_root ${PROJECT_BINARY_DIR}/include/${target})
  wexa_forward_headers(${include_root} ${ARG_ROOT} "${headers}")
  wexa_check_includes("${sources};${headers}")
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${include_root})
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
    wexa_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_root})
    target_link_libraries(${target} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# Writes root/<path of the header below base> for each header, holding only an include of the header
# by its full path, so that compilers and linters report the header where it really is. Unchanged
# forwarders are not written again (nothing recompiles for a new configure run); those of removed
# headers go.
function(wexa_forward_headers root base headers)
  set(wanted "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH name ${base} ${header})
    list(APPEND wanted ${root}/${name})
    file(CONFIGURE OUTPUT ${root}/${name} CONTENT "#include \"${header}\"\n" @ONLY)
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(forwarder IN LISTS present)
    if(NOT forwarder IN_LIST wanted)
      file(REMOVE ${forwarder})
    endif()
  endforeach()
endfunction()

# A quoted include is also looked up beside the including file, where no include root stands in the
# way ("platform/X.h", "../storage/platform/X.h"): every header of the project is included by its
# path below the root instead, and this fails the configure run, naming the file and line, otherwise.
function(wexa_check_includes files)
  if(NOT files)
    return()
  endif()
  execute_process(COMMAND grep -nHE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"" ${files}
    OUTPUT_VARIABLE found)
  string(REPLACE ";" "," found "${found}")
  string(REPLACE "\n" ";" found "${found}")
  foreach(hit IN LISTS found)
    if(hit MATCHES "^([^:]+):([0-9]+):[^\"]*\"([^\"]+)\"")
      get_filename_component(folder ${CMAKE_MATCH_1} DIRECTORY)
      if(EXISTS ${folder}/${CMAKE_MATCH_3})
        message(SEND_ERROR "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}: \"${CMAKE_MATCH_3}\" is found beside the file, "
          "past the layers; include it by its path below the source root")
      endif()
    endif()
  endforeach()
endfunction()
