#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace velkora::platform::gtk {

// https://specifications.freedesktop.org/desktop-entry-spec/latest/exec-variables.html
// One argument of an Exec key, quoted: inside double quotes, with "\"", "`", "$" and "\\"
// escaped by a backslash and "%" doubled (it starts field codes). The key-file level
// escaping of the value comes on top when the entry is written.
[[nodiscard]] std::string quote_exec_argument(std::string_view argument);
// The Exec value: the program and its arguments, each quoted, separated by one space.
[[nodiscard]] std::string exec_line(const std::filesystem::path& program, const std::vector<std::string>& args);

// The program file a new start should run, from the running program's path as the kernel
// reports it (/proc/self/exe). Once an upgrade replaced or removed the running file, the
// kernel adds " (deleted)" to it: the path without that mark is taken while a program is
// there again, else the installed program. None when neither is there.
[[nodiscard]] std::optional<std::filesystem::path> startable_program(
    std::string_view running, const std::filesystem::path& installed,
    const std::function<bool(const std::filesystem::path&)>& is_program);

// The program's XDG autostart entry: ($XDG_CONFIG_HOME or ~/.config)/autostart/<name>.desktop.
// Any thread.
class XdgAutostart {
 public:
  // The entry's name and Name are the product name, its Icon the themed icon's name.
  XdgAutostart(std::string product_name, std::string icon_name, std::vector<std::string> launch_args);

  [[nodiscard]] Status enable() const;
  [[nodiscard]] Status disable() const;
  // The entry exists and does not say Hidden=true.
  [[nodiscard]] Result<bool> is_enabled() const;

  [[nodiscard]] std::filesystem::path entry_path() const;

 private:
  std::string product_name_;
  std::string icon_name_;
  std::vector<std::string> launch_args_;
};

}  // namespace velkora::platform::gtk
