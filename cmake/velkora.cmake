# Debian's hardening (what dpkg-buildflags gives with hardening=+all: strong stack protector,
# _FORTIFY_SOURCE=2, format security, full RELRO) plus control-flow protection, for the
# optimised configurations only: _FORTIFY_SOURCE needs the optimiser.
if(VELKORA_HARDENING)
  set(velkora_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options(
    "$<${velkora_optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security;-fcf-protection>"
    "$<${velkora_optimised}:-Wdate-time;-D_FORTIFY_SOURCE=2>")
  add_link_options("$<${velkora_optimised}:LINKER:-z,relro;LINKER:-z,now>")
  # Debian 12's C start-up files carry no control-flow property note, so the linker would drop
  # the one every object of the program has; mark the program as the compiler built it.
  add_link_options("$<${velkora_optimised}:LINKER:-z,ibt;LINKER:-z,shstk>")
endif()

# A library made of every .cpp file directly inside the current folder. Its include root is a
# folder of the build tree that holds only this folder's headers, linked under their path in the
# repository ("platform/json_text.h"). A target sees the roots of what it links and nothing
# else, so a layer can include itself and the layers below it, and an upward include does not
# compile.
function(velkora_folder_library name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(root "${PROJECT_BINARY_DIR}/include/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(header IN LISTS headers)
    get_filename_component(folder "${root}/${header}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${header}" "${root}/${header}" SYMBOLIC)
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${root}")
endfunction()

# Embeds a file's bytes into `target` as
#   extern const std::span<const std::uint8_t> <symbol>;   (namespace velkora::embedded)
function(velkora_embed_file target symbol file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  file(CONFIGURE OUTPUT "${out}" CONTENT
"// Generated from ${file}; do not edit.
#include <cstdint>
#include <span>
namespace velkora::embedded {
namespace { const std::uint8_t data[] = {${bytes}}; }
extern const std::span<const std::uint8_t> ${symbol};
const std::span<const std::uint8_t> ${symbol}{data, sizeof data};
}
")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# One GoogleTest executable per test folder; each test case becomes a CTest test, named by
# gtest (a parameterised case by its table's name generator, never by a dump of its value).
function(velkora_test_folder name label)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    message(FATAL_ERROR "test folder ${CMAKE_CURRENT_SOURCE_DIR} holds no .cpp file")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()
