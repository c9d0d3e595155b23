#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace velkora::platform {

// What kind of facility an error came from; part of the error's debug rendering.
enum class ErrorKind {
  Window,
  Webview,
  Tray,
  Menu,
  Notification,
  Opener,
  Autostart,
  Image,
  Url,
  Io,
  Build,
  // The machine lacks what the program needs to run (a display, a writable home folder):
  // a start that fails so ends with a message and an exit code, not as a fault.
  Environment,
};

struct Error {
  ErrorKind kind;
  std::string message;

  // The debug rendering, as a fault report shows it: Kind("message").
  [[nodiscard]] std::string debug() const;
};

// A text that does not read as what it should be (a version, a glob pattern): why, in words.
struct TextError {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(ErrorKind kind, std::string message) {
  return std::unexpected(Error{kind, std::move(message)});
}

[[nodiscard]] std::string_view kind_name(ErrorKind kind);

}  // namespace velkora::platform
