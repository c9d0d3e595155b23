#include "platform/access_control.h"

namespace velkora::platform {

std::string access_refusal(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

}  // namespace velkora::platform
