#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "platform/error.h"

namespace velkora::platform::gtk {

// An empty file made under a name that no file had, so that nothing of the user's is replaced:
// the wanted name, else the first free "name (n).ext". The engine then writes over this file
// only. Whatever is left of it after a failure is removed, and only while it is still the
// file made here.
class ReservedFile {
 public:
  // Names are cut to max_name_bytes (keeping the extension).
  [[nodiscard]] static Result<ReservedFile> reserve(const std::filesystem::path& wanted, std::size_t max_name_bytes);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Removes the file when it is still the empty one made by `reserve`.
  void remove_if_untouched() const;

 private:
  ReservedFile(std::filesystem::path path, dev_t device, ino_t inode)
      : path_(std::move(path)), device_(device), inode_(inode) {}

  std::filesystem::path path_;
  dev_t device_;
  ino_t inode_;
};

// The user's Downloads folder: the one the XDG user-dirs name, else ~/Downloads.
[[nodiscard]] std::filesystem::path user_downloads_folder();
// The same folder, made (0755) when it is missing.
[[nodiscard]] Result<std::filesystem::path> ensure_downloads_folder();

}  // namespace velkora::platform::gtk
