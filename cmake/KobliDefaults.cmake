# Shared compiler settings, the toolkit target and the helper that every
# target of our own calls.

find_package(wxWidgets 3.2 REQUIRED COMPONENTS propgrid xml core base)

# One interface target for the toolkit, so that its headers count as system
# headers (their warnings are not ours) and every library links the same way.
add_library(kobli_wx INTERFACE)
target_include_directories(kobli_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kobli_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(kobli_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(kobli_wx INTERFACE ${wxWidgets_LIBRARIES})

set(KOBLI_SANITIZER_FLAGS "")
if(KOBLI_SANITIZE)
  set(KOBLI_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${KOBLI_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
if(KOBLI_FUZZ)
  # Libraries get coverage instrumentation; the fuzz executables add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# kobli_defaults(target): warnings (as errors unless KOBLI_WERROR is off) and
# the project's include root, so that sources include "Object/Object.h".
function(kobli_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(KOBLI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
endfunction()
