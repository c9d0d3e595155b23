// Prints the home view's init script for a host, so the page tests run what the shell composes.
#include <cstdio>
#include <string>

#include "src/main/service_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velkora_print_service_script <host>\n", stderr);
    return 2;
  }
  std::string script = velkora::shell::service_page_script(argv[1]);
  return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
