#include "platform/gtk/reserved_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_names.h"

namespace velkora::platform::gtk {
namespace {

// Enough for any folder a person keeps; past it the download fails instead of guessing on.
constexpr unsigned kMaxNumber = 9999;
constexpr int kFileMode = 0666;  // narrowed by the umask, as any new file of the user's
constexpr int kFolderMode = 0755;

}  // namespace

Result<ReservedFile> ReservedFile::reserve(const std::filesystem::path& wanted, std::size_t max_name_bytes) {
  const std::filesystem::path folder = wanted.parent_path();
  const std::string name = wanted.filename().string();
  for (unsigned n = 0; n <= kMaxNumber; ++n) {
    std::filesystem::path candidate = folder / numbered_file_name(name, n, max_name_bytes);
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(ErrorKind::Io, "cannot create " + candidate.string() + ": " + std::strerror(errno));
    }
    struct stat made {};
    const bool known = fstat(fd, &made) == 0;
    close(fd);
    if (!known) return fail(ErrorKind::Io, "cannot read back " + candidate.string());
    return ReservedFile(std::move(candidate), made.st_dev, made.st_ino);
  }
  return fail(ErrorKind::Io, "no free name for " + wanted.string());
}

void ReservedFile::remove_if_untouched() const {
  struct stat now {};
  if (lstat(path_.c_str(), &now) != 0) return;
  if (now.st_dev == device_ && now.st_ino == inode_ && now.st_size == 0) (void)unlink(path_.c_str());
}

std::filesystem::path user_downloads_folder() {
  const std::filesystem::path home = g_get_home_dir();
  // Unset, or set to the home folder itself (how the user-dirs tools turn a folder off).
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::error_code unknown;
  if (configured && *configured && !std::filesystem::equivalent(configured, home, unknown)) return configured;
  return home / "Downloads";
}

Result<std::filesystem::path> ensure_downloads_folder() {
  std::filesystem::path folder = user_downloads_folder();
  if (g_mkdir_with_parents(folder.c_str(), kFolderMode) != 0) {
    return fail(ErrorKind::Io, "cannot create the Downloads folder " + folder.string() + ": " + std::strerror(errno));
  }
  return folder;
}

}  // namespace velkora::platform::gtk
