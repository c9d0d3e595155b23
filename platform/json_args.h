#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velkora::platform {

// Reading one argument of a page command by its key. The error names the key, the command and
// what was wrong, and is what the page's call is rejected with.
[[nodiscard]] std::expected<std::string, std::string> read_text_arg(const nlohmann::json& args, std::string_view key,
                                                                    std::string_view command);
[[nodiscard]] std::expected<std::uint32_t, std::string> read_u32_arg(const nlohmann::json& args, std::string_view key,
                                                                     std::string_view command);

// The value present under the key, or the "missing required key" error.
[[nodiscard]] std::expected<const nlohmann::json*, std::string> find_arg(const nlohmann::json& args,
                                                                         std::string_view key,
                                                                         std::string_view command);

// The error of an argument that is present but unusable; `complaint` says why.
[[nodiscard]] std::string invalid_arg(std::string_view key, std::string_view command, std::string_view complaint);

// How a JSON value reads in a complaint: `string "x"`, `integer `-5``, `null`, ...
[[nodiscard]] std::string describe_json(const nlohmann::json& value);

}  // namespace velkora::platform
