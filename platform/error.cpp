#include "platform/error.h"

namespace velkora::platform {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Window:
      return "Window";
    case ErrorKind::Webview:
      return "Webview";
    case ErrorKind::Tray:
      return "Tray";
    case ErrorKind::Menu:
      return "Menu";
    case ErrorKind::Notification:
      return "Notification";
    case ErrorKind::Opener:
      return "Opener";
    case ErrorKind::Autostart:
      return "Autostart";
    case ErrorKind::Image:
      return "Image";
    case ErrorKind::Url:
      return "Url";
    case ErrorKind::Io:
      return "Io";
    case ErrorKind::Build:
      return "Build";
    case ErrorKind::Environment:
      return "Environment";
  }
  return "Unknown";
}

std::string Error::debug() const {
  std::string quoted;
  quoted.reserve(message.size() + 2);
  quoted += '"';
  for (char c : message) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return std::string(kind_name(kind)) + "(" + quoted + ")";
}

}  // namespace velkora::platform
