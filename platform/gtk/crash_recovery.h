#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/gtk/reload_budget.h"
#include "platform/webview.h"

namespace velkora::platform::gtk {

// A view whose web process ended loads its page again, a few times a minute at most, and
// beyond that shows an error page with a link back to it. Once the page itself has loaded
// again, the view's restored handler brings it up to date. Main thread only.
class CrashRecovery {
 public:
  using Load = std::function<void(const std::string& address)>;

  CrashRecovery(Load load, RestoredHandler on_restored);

  // The view's web process ended unasked while its top-level document was at `document`.
  void process_ended(const std::string& document);
  // A top-level document committed, at `address` when it has one the view keeps.
  void committed(const std::optional<std::string>& address);
  // The top-level load finished.
  void load_finished();

 private:
  void show_error_page(std::string address);

  Load load_;
  RestoredHandler on_restored_;
  ReloadBudget reloads_;
  bool restore_pending_ = false;
  std::optional<std::string> error_page_uri_;  // while the error page is loading or shown
  std::string crashed_address_;                // the address the error page links back to
};

}  // namespace velkora::platform::gtk
