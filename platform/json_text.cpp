#include "platform/json_text.h"

#include <nlohmann/json.hpp>

namespace velkora::platform {

std::string json_string(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace velkora::platform
