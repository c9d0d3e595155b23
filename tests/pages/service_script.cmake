# The service page script in WebKitGTK, as the shell composes it, against a loopback server.
add_executable(velkora_print_service_script "${CMAKE_CURRENT_LIST_DIR}/service_script/print_service_script.cpp")
target_link_libraries(velkora_print_service_script PRIVATE velkora_shell)

add_test(NAME pages_service_script
         COMMAND "${VELKORA_XVFB_RUN}" -a /usr/bin/python3
                 "${CMAKE_CURRENT_LIST_DIR}/service_script/service_script_test.py"
                 --script-tool "$<TARGET_FILE:velkora_print_service_script>"
         WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/service_script")
set_tests_properties(pages_service_script PROPERTIES LABELS pages TIMEOUT 300)
