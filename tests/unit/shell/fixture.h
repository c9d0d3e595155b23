#pragma once

#include <memory>
#include <string>
#include <vector>

#include "context/app_context.h"
#include "context/settings.h"
#include "platform/mock/mock_app.h"
#include "src/main/app_main.h"
#include "src/main/state.h"

namespace velkora::shell::testing {

// A mock application after setup: window "main" (1280 x 820 at scale 1), "rail", "velkora",
// and the tray icon "main". The log starts empty.
inline std::unique_ptr<platform::mock::MockApp> started_app(double scale = 1.0) {
  auto app =
      std::make_unique<platform::mock::MockApp>(make_builder(), context::build_app_context(context::embedded_assets()));
  app->window_scale = scale;
  if (!app->run_setup()) return nullptr;
  app->recorder.clear_log();
  return app;
}

inline Link link(std::int64_t id, std::string open_in = "app", std::string url = "https://contoh.example/") {
  return Link{id, "Pautan " + std::to_string(id), std::move(url), "#112233", "P", std::move(open_in), false};
}

inline void store_links(platform::AppHandle& app, std::vector<Link> links) {
  app.state<Links>().with([&](Links& l) { l.items = std::move(links); });
}

inline std::string service(std::string_view path) {
  return "https://" + std::string(context::service_host()) + std::string(path);
}

}  // namespace velkora::shell::testing
