#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/crash_recovery.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/offline_retry.h"
#include "platform/gtk/script_bridge.h"
#include "platform/gtk/services.h"
#include "platform/gtk/view_downloads.h"
#include "platform/webview.h"

namespace velkora::platform::gtk {

// One WebKitWebView placed in a window's layout. The public methods may be called from any
// thread and are carried out on the main thread; the rest is main thread only.
class ChildView final : public Webview, public std::enable_shared_from_this<ChildView> {
 public:
  using ClosedHandler = std::function<void(ChildView&)>;

  // Makes the view, starts loading its page and puts it into `layout` (of the window
  // `window_label`) at the bounds.
  [[nodiscard]] static Result<std::shared_ptr<ChildView>> create(const Services& services, std::string window_label,
                                                                 ViewDescription description, GtkLayout* layout,
                                                                 LogicalPosition position, LogicalSize size,
                                                                 ClosedHandler on_closed);
  ChildView(const Services& services, std::string window_label, ViewDescription description, ClosedHandler on_closed);
  ChildView(const ChildView&) = delete;
  ChildView& operator=(const ChildView&) = delete;
  ~ChildView() override;

  std::string label() const override { return description_.label; }
  Result<url::Url> url() const override;
  Status set_bounds(LogicalPosition position, LogicalSize size) override;
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status eval(std::string script) override;
  Status navigate(const url::Url& url) override;
  Status print() override;
  Status close() override;

  // Main thread only.
  [[nodiscard]] WebKitWebView* widget() const { return view_.get(); }
  // A download this view started: the view's handler decides where it goes and hears its end.
  void take_download(WebKitDownload* download);

 private:
  [[nodiscard]] Status build(GtkLayout* layout, LogicalPosition position, LogicalSize size);
  // Without a handler name the view has no bridge: no grant names it.
  void add_scripts(const std::optional<std::string>& handler_name);
  void connect_bridge(const std::string& handler_name);
  void connect_signals();
  gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean decide_response(WebKitResponsePolicyDecision* response);
  gboolean top_level_load_failed(const std::string& failing_uri, GError* error);
  // Applies the navigation policy to an address of the top-level document and remembers it.
  NavigationDecision judge_top_level(const std::string& address);
  [[nodiscard]] bool judged(const std::string& address) const;
  void offer_new_window(WebKitNavigationAction* action);
  void track_document(WebKitLoadEvent event);
  void recover_from_crash(WebKitWebProcessTerminationReason reason);
  // Carries out `work` on the main thread while the view is open; a closed view fails instead.
  template <class Work>
  auto while_open(Work&& work) const;
  [[nodiscard]] std::unexpected<Error> closed_error() const;
  // Main thread only.
  void load(const std::string& address);
  void place(LogicalPosition position, LogicalSize size);
  void update_visibility();

  Services services_;
  std::string window_label_;
  ViewDescription description_;
  ClosedHandler on_closed_;
  GtkLayout* layout_ = nullptr;  // owned by the window
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  bool closed_ = false;
  bool shown_ = true;       // as show() and hide() left it
  bool collapsed_ = false;  // placed with no width or height
  // The address of the top-level document that is there now: a navigation that has started
  // but not committed leaves it as it was, so a call from the old document never borrows
  // the address it is leaving for.
  std::optional<std::string> document_uri_;
  // The calls of that document that wait for their answer.
  CallBudget calls_{PageBridge::kMaxWaitingCalls};
  struct Judgement {
    std::string address;
    NavigationDecision decision;
  };
  // The top-level address the navigation policy last decided on.
  std::optional<Judgement> last_judgement_;
  // Scripts asked for before the first page has finished loading would run in a document that
  // is about to be replaced; they wait for it instead and then run in order. The same holds
  // while a view whose web process ended loads its page again.
  bool first_load_finished_ = false;
  std::vector<std::string> pending_scripts_;
  CrashRecovery recovery_;
  // Only in a view whose description asks for it.
  std::unique_ptr<OfflineRetry> offline_;
  std::vector<SignalConnection> signals_;
  // Held by pointer: its downloads' handlers point at it, and a view dropped off the main
  // thread hands it over to the main thread whole.
  std::unique_ptr<ViewDownloads> downloads_;
};

}  // namespace velkora::platform::gtk
