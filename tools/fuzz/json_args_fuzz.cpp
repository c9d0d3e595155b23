// libFuzzer entry for reading page-command arguments: any JSON a page can send must give a value
// or an error text, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json_args.h"
#include "src/main/link_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json args = nlohmann::json::parse(text, nullptr, false);
  if (args.is_discarded()) return 0;
  for (std::string_view key : {"title", "body", "n", "id", "action", "links"}) {
    (void)velkora::platform::read_text_arg(args, key, "fuzz");
    (void)velkora::platform::read_u32_arg(args, key, "fuzz");
    if (auto value = velkora::platform::find_arg(args, key, "fuzz")) (void)velkora::platform::describe_json(**value);
  }
  (void)velkora::shell::read_links(args);
  return 0;
}
