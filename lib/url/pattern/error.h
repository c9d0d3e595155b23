#pragma once

#include <string>

namespace velkora::url::pattern {

// What the standard throws as a TypeError; the message says what was wrong.
struct Error {
  std::string message;
};

}  // namespace velkora::url::pattern
