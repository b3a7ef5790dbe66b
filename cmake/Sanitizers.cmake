if(WEXA_SANITIZE OR WEXA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # clang 14 cannot put its function-type check on the parts of a split coroutine ("Cannot represent a
  # difference across sections"); the rest of the undefined-behaviour checks stay on.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
