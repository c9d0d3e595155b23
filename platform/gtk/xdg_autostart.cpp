#include "platform/gtk/xdg_autostart.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {
namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;
constexpr int kPrivateFolder = 0700;

using KeyFilePtr = Owned<GKeyFile, g_key_file_free>;

constexpr std::string_view kDeletedMark = " (deleted)";

bool is_executable_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

Result<std::filesystem::path> program_path() {
  ErrorSlot error;
  GCharPtr target(g_file_read_link("/proc/self/exe", error.out()));
  if (!target) return fail(ErrorKind::Autostart, "cannot find the program's own path: " + error.message());
  auto program = startable_program(target.get(), VELKORA_INSTALLED_PROGRAM, is_executable_file);
  if (!program) {
    return fail(ErrorKind::Autostart, std::string("the program's file ") + target.get() + " is gone and " +
                                          VELKORA_INSTALLED_PROGRAM + " is not installed");
  }
  return *program;
}

}  // namespace

std::optional<std::filesystem::path> startable_program(
    std::string_view running, const std::filesystem::path& installed,
    const std::function<bool(const std::filesystem::path&)>& is_program) {
  std::filesystem::path path(running);
  if (!is_program(path) && running.ends_with(kDeletedMark)) {
    path = std::filesystem::path(running.substr(0, running.size() - kDeletedMark.size()));
  }
  if (is_program(path)) return path;
  if (is_program(installed)) return installed;
  return std::nullopt;
}

std::string quote_exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string exec_line(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::string line = quote_exec_argument(program.string());
  for (const std::string& argument : args) line += " " + quote_exec_argument(argument);
  return line;
}

XdgAutostart::XdgAutostart(std::string product_name, std::string icon_name, std::vector<std::string> launch_args)
    : product_name_(std::move(product_name)), icon_name_(std::move(icon_name)), launch_args_(std::move(launch_args)) {}

std::filesystem::path XdgAutostart::entry_path() const {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" / (product_name_ + ".desktop");
}

Status XdgAutostart::enable() const {
  auto program = program_path();
  if (!program) return std::unexpected(program.error());
  const std::filesystem::path path = entry_path();
  if (g_mkdir_with_parents(path.parent_path().c_str(), kPrivateFolder) != 0) {
    return fail(ErrorKind::Autostart, "cannot create " + path.parent_path().string() + ": " + std::strerror(errno));
  }
  KeyFilePtr entry(g_key_file_new());
  g_key_file_set_string(entry.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(entry.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, product_name_.c_str());
  // set_string adds the key-file escaping of the value (a backslash becomes two).
  g_key_file_set_string(entry.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, exec_line(*program, launch_args_).c_str());
  g_key_file_set_string(entry.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_ICON, icon_name_.c_str());
  ErrorSlot error;
  if (!g_key_file_save_to_file(entry.get(), path.c_str(), error.out())) {
    return fail(ErrorKind::Autostart, "cannot write " + path.string() + ": " + error.message());
  }
  return {};
}

Status XdgAutostart::disable() const {
  const std::filesystem::path path = entry_path();
  if (g_remove(path.c_str()) != 0 && errno != ENOENT) {
    return fail(ErrorKind::Autostart, "cannot remove " + path.string() + ": " + std::strerror(errno));
  }
  return {};
}

Result<bool> XdgAutostart::is_enabled() const {
  const std::filesystem::path path = entry_path();
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return false;
  KeyFilePtr entry(g_key_file_new());
  ErrorSlot error;
  if (!g_key_file_load_from_file(entry.get(), path.c_str(), G_KEY_FILE_NONE, error.out())) {
    return fail(ErrorKind::Autostart, "cannot read " + path.string() + ": " + error.message());
  }
  return !g_key_file_get_boolean(entry.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr);
}

}  // namespace velkora::platform::gtk
