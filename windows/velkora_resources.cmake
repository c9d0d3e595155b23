# Adds the program's Windows resources (icon group 32512, version record, application
# manifest) to an executable target of a Windows build.
#
#   velkora_windows_resources(<target> VERSION 1.2.1 COMPANY_NAME <text> LEGAL_COPYRIGHT <text>)

set(VELKORA_WINDOWS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# A text as a resource-script string body: quotes are doubled, backslashes escaped.
function(velkora_rc_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(velkora_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION;COMPANY_NAME;LEGAL_COPYRIGHT" "")
  if(NOT arg_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "velkora_windows_resources: VERSION must be major.minor.patch, got '${arg_VERSION}'")
  endif()
  set(VELKORA_RC_VERSION "${arg_VERSION}")
  set(VELKORA_RC_VERSION_NUMBERS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")
  velkora_rc_string(VELKORA_RC_COMPANY_NAME "${arg_COMPANY_NAME}")
  velkora_rc_string(VELKORA_RC_LEGAL_COPYRIGHT "${arg_LEGAL_COPYRIGHT}")
  cmake_path(ABSOLUTE_PATH VELKORA_WINDOWS_DIR NORMALIZE OUTPUT_VARIABLE windows_dir)
  cmake_path(GET windows_dir PARENT_PATH root)
  set(VELKORA_RC_ICON_FILE "${root}/icons/icon.ico")
  set(VELKORA_RC_MANIFEST_FILE "${windows_dir}/velkora.manifest")

  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/velkora.rc")
  configure_file("${windows_dir}/velkora.rc.in" "${rc}" @ONLY)
  # The build settings are UTF-8 texts; the script is read in that code page.
  set_source_files_properties("${rc}" PROPERTIES
    COMPILE_OPTIONS "--codepage=65001"
    OBJECT_DEPENDS "${VELKORA_RC_ICON_FILE};${VELKORA_RC_MANIFEST_FILE}")
  target_sources(${target} PRIVATE "${rc}")
endfunction()
