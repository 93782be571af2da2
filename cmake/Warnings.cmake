# Every target of ours builds with these; warnings are errors so nothing slips in quietly.
function(prismhop_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion -Wno-sign-conversion -Werror)
  # g++ 12 reports false -Wrestrict errors inside std::string concatenation at -O2 (GCC bug
  # 105329); clang has no such warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # The web toolchain's clang 14 only has <experimental/coroutine> and warns that it is deprecated
  # at every co_await; engine/routine/Coroutine.h picks the standard header wherever it exists.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
  endif()
endfunction()
