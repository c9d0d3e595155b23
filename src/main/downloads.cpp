#include "src/main/downloads.h"

namespace velkora::shell {

namespace {

// The proposed destination's file name, or "download" when it has none (empty, a root, "..").
std::filesystem::path file_name_of(const std::filesystem::path& proposed) {
  std::filesystem::path name = proposed.filename();
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

}  // namespace

bool on_download_event(platform::AppHandle& app, platform::Webview&, platform::DownloadEvent& event) {
  if (event.kind == platform::DownloadEvent::Kind::Requested) {
    auto folder = app.downloads_dir();
    if (folder) event.destination = *folder / file_name_of(event.destination);
    return true;
  }
  std::string body;
  if (!event.success) {
    body = "Muat turun gagal.";
  } else if (!event.saved_path) {
    body = "Fail disimpan dalam folder Downloads.";
  } else {
    body = "Disimpan: " + event.saved_path->string();
  }
  (void)app.show_notification({kDownloadTitle, std::move(body)});
  return true;
}

}  // namespace velkora::shell
