#include "platform/gtk/view_downloads.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_names.h"
#include "platform/gtk/compat.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/reserved_file.h"

namespace velkora::platform::gtk {
namespace {

// The engine's proposal: its suggested name in the Downloads folder. With no name the path
// ends in a separator and has no file name of its own.
std::filesystem::path proposed_destination(const char* suggested_name) {
  return user_downloads_folder() / (suggested_name ? suggested_name : "");
}

std::string download_address(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

}  // namespace

// One download, from its start to its end.
struct ViewDownloads::Watch {
  GObjectPtr<WebKitDownload> download;
  std::weak_ptr<Webview> view;
  std::optional<ReservedFile> reserved;
  bool failed = false;
  std::vector<SignalConnection> signals;
};

ViewDownloads::ViewDownloads(DownloadHandler handler) : handler_(std::move(handler)) {}

ViewDownloads::~ViewDownloads() = default;

void ViewDownloads::take(WebKitDownload* download, const std::shared_ptr<Webview>& view) {
  if (!handler_) return;  // the engine's own default
  auto watch = std::make_unique<Watch>();
  watch->download = retain(download);
  watch->view = view;
  Watch* watched = watch.get();
  watch->signals.push_back(connect_signal<gboolean(WebKitDownload*, gchar*)>(
      download, "decide-destination", [this, watched](WebKitDownload* download, gchar* suggested_name) -> gboolean {
        return decide_destination(*watched, download, suggested_name);
      }));
  watch->signals.push_back(connect_signal<void(WebKitDownload*, GError*)>(
      download, "failed", [watched](WebKitDownload*, GError*) { watched->failed = true; }));
  watch->signals.push_back(connect_signal<void(WebKitDownload*)>(
      download, "finished", [this, watched](WebKitDownload* download) { finished(*watched, download); }));
  watches_.push_back(std::move(watch));
}

void ViewDownloads::clear() { watches_.clear(); }

bool ViewDownloads::decide_destination(Watch& watch, WebKitDownload* download, const char* suggested_name) {
  auto view = watch.view.lock();
  if (!view) return false;
  DownloadEvent event{.kind = DownloadEvent::Kind::Requested,
                      .url = download_address(download),
                      .destination = proposed_destination(suggested_name)};
  if (!handler_(*view, event)) {
    webkit_download_cancel(download);
    return true;
  }
  // The engine would fail on an existing file and then delete it: it only ever gets a
  // name that was free, made here, and may write over that file and nothing else.
  auto reserved = ReservedFile::reserve(event.destination, kMaxFileNameBytes - compat::kDownloadPartSuffix.size());
  if (!reserved) {
    webkit_download_cancel(download);  // heard of as a failed download
    return true;
  }
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, compat::download_destination_from_path(reserved->path().string()).c_str());
  watch.reserved = std::move(*reserved);
  return true;
}

void ViewDownloads::finished(Watch& watch, WebKitDownload* download) {
  auto view = watch.view.lock();
  if (!view) return;
  DownloadEvent event{.kind = DownloadEvent::Kind::Finished, .url = download_address(download)};
  if (const char* destination = webkit_download_get_destination(download)) {
    event.saved_path = compat::download_path_from_destination(destination);
  }
  event.success = !watch.failed;
  // Nothing of a failed download stays under its name.
  if (watch.failed && watch.reserved) watch.reserved->remove_if_untouched();
  (void)handler_(*view, event);
  // Its last use: the watch ends here, with the signal that brought it.
  std::erase_if(watches_, [&watch](const auto& known) { return known.get() == &watch; });
}

}  // namespace velkora::platform::gtk
