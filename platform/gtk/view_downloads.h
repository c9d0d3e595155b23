#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "platform/webview.h"

namespace velkora::platform::gtk {

// The downloads one view started, each from its start to its end: the view's handler decides
// where each goes and hears how it ended. A download is written only to a file name that was
// free, reserved here. Main thread only.
class ViewDownloads {
 public:
  // Without a handler every download takes the engine's own default.
  explicit ViewDownloads(DownloadHandler handler);
  ViewDownloads(const ViewDownloads&) = delete;
  ViewDownloads& operator=(const ViewDownloads&) = delete;
  ~ViewDownloads();

  // Follows a download that `view` started, while the view is there.
  void take(WebKitDownload* download, const std::shared_ptr<Webview>& view);
  // Stops following every download; the engine carries on with each.
  void clear();

 private:
  struct Watch;

  bool decide_destination(Watch& watch, WebKitDownload* download, const char* suggested_name);
  void finished(Watch& watch, WebKitDownload* download);

  DownloadHandler handler_;
  std::vector<std::unique_ptr<Watch>> watches_;
};

}  // namespace velkora::platform::gtk
