#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/app_context.h"
#include "platform/error.h"
#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {

// The one web context, data manager and settings that every view shares, with the
// local-asset origin registered on it. Main thread only.
class WebEngine {
 public:
  using DownloadRouter = std::function<void(WebKitDownload*)>;

  // The profile lives in the user's data folder followed by the identifier.
  [[nodiscard]] static Result<std::unique_ptr<WebEngine>> create(const AppContext& context);

  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;

  [[nodiscard]] WebKitWebContext* context() const { return context_.get(); }
  [[nodiscard]] WebKitSettings* settings() const { return settings_.get(); }
  // Every download the engine starts goes here; the router finds the view it belongs to.
  void route_downloads(DownloadRouter router) { router_ = std::move(router); }

 private:
  explicit WebEngine(const AssetProvider& assets) : assets_(assets) {}
  void register_local_origin();

  const AssetProvider& assets_;
  GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitSettings> settings_;
  DownloadRouter router_;
  SignalConnection download_started_;
};

}  // namespace velkora::platform::gtk
