#include "platform/gtk/xdg_autostart.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {
namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;
constexpr int kPrivateFolder = 0700;

using KeyFilePtr = Owned<GKeyFile, g_key_file_free>;

Result<std::filesystem::path> program_path() {
  ErrorSlot error;
  GCharPtr target(g_file_read_link("/proc/self/exe", error.out()));
  if (!target) return fail(ErrorKind::Autostart, "cannot find the program's own path: " + error.message());
  return std::filesystem::path(target.get());
}

}  // namespace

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

XdgAutostart::XdgAutostart(std::string product_name, std::vector<std::string> launch_args)
    : product_name_(std::move(product_name)), launch_args_(std::move(launch_args)) {}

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
