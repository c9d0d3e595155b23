# Run by `cmake --install` and by cpack: writes the desktop entry with the path of the program
# as this install places it, since `--prefix` can move it away from the configured prefix.
# Set beforehand: velkora_entry_template, velkora_entry_file, velkora_bindir, velkora_datadir,
# and the template's own variables.
if(IS_ABSOLUTE "${velkora_bindir}")
  set(velkora_program "${velkora_bindir}/velkora")
else()
  set(velkora_program "${CMAKE_INSTALL_PREFIX}/${velkora_bindir}/velkora")
endif()
if(velkora_program MATCHES "[\n\r]")
  message(FATAL_ERROR "the program's path ${velkora_program} holds a line break, which an Exec key cannot carry")
endif()

# The Exec key's own quoting: a path with a reserved character is quoted whole, with ", `, $
# and \ escaped; then a string value's escaping doubles every backslash, and % becomes %%.
set(velkora_exec "${velkora_program}")
if(NOT velkora_exec MATCHES "^[A-Za-z0-9_./+,:=@%-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" velkora_exec "${velkora_exec}")
  set(velkora_exec "\"${velkora_exec}\"")
endif()
string(REPLACE "\\" "\\\\" velkora_exec "${velkora_exec}")
string(REPLACE "%" "%%" velkora_exec "${velkora_exec}")

configure_file("${velkora_entry_template}" "${velkora_entry_file}" @ONLY)
if(IS_ABSOLUTE "${velkora_datadir}")
  set(velkora_applications "${velkora_datadir}/applications")
else()
  set(velkora_applications "${CMAKE_INSTALL_PREFIX}/${velkora_datadir}/applications")
endif()
file(INSTALL DESTINATION "${velkora_applications}" TYPE FILE FILES "${velkora_entry_file}")
