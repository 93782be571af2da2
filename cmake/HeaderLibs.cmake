# Debian's header-only libraries live directly under /usr/include, which must never be put on the
# include path whole (the web build would then pick up the host's libc headers). Each library's own
# folder is linked into a private include folder instead, and only that folder is passed on.
set(PRISMHOP_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${PRISMHOP_SYSINC})
foreach(lib glm nlohmann stb)
  if(EXISTS /usr/include/${lib} AND NOT EXISTS ${PRISMHOP_SYSINC}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${PRISMHOP_SYSINC}/${lib} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${PRISMHOP_SYSINC}/glm/glm.hpp)
  message(FATAL_ERROR "glm was not found in /usr/include/glm (Debian package libglm-dev)")
endif()
add_library(prismhop_headerlibs INTERFACE)
target_include_directories(prismhop_headerlibs SYSTEM INTERFACE ${PRISMHOP_SYSINC})
target_compile_definitions(prismhop_headerlibs INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
