#include "platform/json_args.h"

#include <limits>

#include "platform/json_text.h"

namespace velkora::platform {

std::string invalid_arg(std::string_view key, std::string_view command, std::string_view complaint) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += complaint;
  return text;
}

std::string describe_json(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      return "string " + json_string(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::expected<const nlohmann::json*, std::string> find_arg(const nlohmann::json& args, std::string_view key,
                                                           std::string_view command) {
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end()) return &*it;
  }
  std::string complaint = "command ";
  complaint += command;
  complaint += " missing required key ";
  complaint += key;
  return std::unexpected(invalid_arg(key, command, complaint));
}

std::expected<std::string, std::string> read_text_arg(const nlohmann::json& args, std::string_view key,
                                                      std::string_view command) {
  auto value = find_arg(args, key, command);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) {
    return std::unexpected(
        invalid_arg(key, command, "invalid type: " + describe_json(**value) + ", expected a string"));
  }
  return (*value)->get<std::string>();
}

std::expected<std::uint32_t, std::string> read_u32_arg(const nlohmann::json& args, std::string_view key,
                                                       std::string_view command) {
  auto value = find_arg(args, key, command);
  if (!value) return std::unexpected(value.error());
  const nlohmann::json& v = **value;
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= kMax)
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    std::int64_t n = v.get<std::int64_t>();
    if (n >= 0 && static_cast<std::uint64_t>(n) <= kMax) return static_cast<std::uint32_t>(n);
  }
  if (v.is_number_integer()) {
    return std::unexpected(invalid_arg(key, command, "invalid value: " + describe_json(v) + ", expected u32"));
  }
  return std::unexpected(invalid_arg(key, command, "invalid type: " + describe_json(v) + ", expected u32"));
}

}  // namespace velkora::platform
