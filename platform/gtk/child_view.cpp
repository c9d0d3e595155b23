#include "platform/gtk/child_view.h"

#include <utility>
#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/gtk/authentication_requests.h"
#include "platform/gtk/compat.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/print_requests.h"
#include "platform/gtk/script_bridge.h"
#include "platform/gtk/web_engine.h"
#include "platform/local_assets.h"

namespace velkora::platform::gtk {
namespace {

using UserScriptPtr = Owned<WebKitUserScript, webkit_user_script_unref>;

std::string page_address(const ViewPage& page) {
  if (const auto* local = std::get_if<LocalPage>(&page)) return local_page_address(local->path);
  return std::get<url::Url>(page).href();
}

bool same_origin(const url::Url& a, const url::Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

std::string request_address(WebKitURIRequest* request) {
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}
}  // namespace

Result<std::shared_ptr<ChildView>> ChildView::create(const Services& services, std::string window_label,
                                                     ViewDescription description, GtkLayout* layout,
                                                     LogicalPosition position, LogicalSize size,
                                                     ClosedHandler on_closed) {
  auto view =
      std::make_shared<ChildView>(services, std::move(window_label), std::move(description), std::move(on_closed));
  if (auto built = view->build(layout, position, size); !built) return std::unexpected(built.error());
  return view;
}

ChildView::ChildView(const Services& services, std::string window_label, ViewDescription description,
                     ClosedHandler on_closed)
    : services_(services),
      window_label_(std::move(window_label)),
      description_(std::move(description)),
      on_closed_(std::move(on_closed)),
      recovery_([this](const std::string& address) { load(address); }, description_.on_page_restored),
      downloads_(std::make_unique<ViewDownloads>(description_.on_download)) {}

ChildView::~ChildView() {
  // GTK and WebKit objects go on the main thread only, whichever thread dropped the view last.
  if (!services_.main.is_current()) {
    services_.main.post([signals = std::move(signals_), downloads = std::move(downloads_), view = std::move(view_),
                         content = std::move(content_), offline = std::move(offline_)]() mutable {
      offline.reset();
      signals.clear();
      downloads.reset();
    });
  }
}

Status ChildView::build(GtkLayout* layout, LogicalPosition position, LogicalSize size) {
  std::optional<std::string> handler_name;
  if (services_.bridge.serves(description_.label, window_label_)) handler_name = ScriptBridge::new_handler_name();
  content_ = adopt(webkit_user_content_manager_new());
  add_scripts(handler_name);
  if (handler_name && !webkit_user_content_manager_register_script_message_handler_with_reply(
                          content_.get(), handler_name->c_str(), nullptr)) {
    return fail(ErrorKind::Webview, "cannot register the script bridge of view " + description_.label);
  }
  view_ = retain(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", services_.engine.context(),
                                              "user-content-manager", content_.get(), "settings",
                                              services_.engine.settings(), nullptr)));
  if (!view_) return fail(ErrorKind::Webview, "cannot create view " + description_.label);
  if (handler_name) connect_bridge(*handler_name);
  connect_signals();
  if (description_.retry_when_unreachable) {
    offline_ = std::make_unique<OfflineRetry>([this](const std::string& address) { load(address); });
  }

  layout_ = layout;
  gtk_layout_put(layout_, GTK_WIDGET(view_.get()), pixels(position.x), pixels(position.y));
  place(position, size);
  load(page_address(description_.page));
  return {};
}

void ChildView::add_scripts(const std::optional<std::string>& handler_name) {
  auto add = [this](const std::string& source) {
    UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content_.get(), script.get());
  };
  // The bridge first, so that the modules' and the view's own scripts find it in place.
  if (handler_name) add(ScriptBridge::page_script(*handler_name));
  for (const std::string& source : services_.module_scripts) add(source);
  for (const std::string& source : description_.init_scripts) add(source);
}

void ChildView::connect_bridge(const std::string& handler_name) {
  std::weak_ptr<ChildView> weak = weak_from_this();
  const std::string message_signal = "script-message-with-reply-received::" + handler_name;
  signals_.push_back(connect_signal<gboolean(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*)>(
      content_.get(), message_signal.c_str(),
      [weak](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply) -> gboolean {
        auto self = weak.lock();
        if (!self || self->closed_) return FALSE;
        std::optional<url::Url> document;
        if (self->document_uri_) {
          if (auto parsed = url::parse(*self->document_uri_)) document = std::move(*parsed);
        }
        self->services_.bridge.receive(self, self->window_label_, document, self->calls_, message, reply);
        return TRUE;
      }));
}

void ChildView::connect_signals() {
  std::weak_ptr<ChildView> weak = weak_from_this();
  signals_.push_back(judge_authentication_requests(view_.get(), description_.on_authentication));
  signals_.push_back(refuse_script_printing(view_.get()));
  signals_.push_back(connect_signal<gboolean(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType)>(
      view_.get(), "decide-policy",
      [weak](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
        auto self = weak.lock();
        return self ? self->decide_policy(decision, type) : FALSE;
      }));
  // No view ever opens a window of its own. Script openings (window.open) come only this way,
  // without a new-window decision first; a refused decision never gets here.
  signals_.push_back(connect_signal<GtkWidget*(WebKitWebView*, WebKitNavigationAction*)>(
      view_.get(), "create", [weak](WebKitWebView*, WebKitNavigationAction* action) -> GtkWidget* {
        if (auto self = weak.lock()) self->offer_new_window(action);
        return nullptr;
      }));
  signals_.push_back(connect_signal<gboolean(WebKitWebView*, WebKitLoadEvent, gchar*, GError*)>(
      view_.get(), "load-failed",
      [weak](WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error) -> gboolean {
        auto self = weak.lock();
        return self ? self->top_level_load_failed(failing_uri ? failing_uri : "", error) : FALSE;
      }));
  signals_.push_back(connect_signal<void(WebKitWebView*, GParamSpec*)>(
      view_.get(), "notify::title", [weak](WebKitWebView* view, GParamSpec*) {
        auto self = weak.lock();
        if (!self || !self->description_.on_title_changed) return;
        const char* title = webkit_web_view_get_title(view);
        self->description_.on_title_changed(title ? title : "");
      }));
  signals_.push_back(connect_signal<void(WebKitWebView*, WebKitLoadEvent)>(
      view_.get(), "load-changed", [weak](WebKitWebView*, WebKitLoadEvent event) {
        if (auto self = weak.lock()) self->track_document(event);
      }));
  signals_.push_back(connect_signal<void(WebKitWebView*, WebKitWebProcessTerminationReason)>(
      view_.get(), "web-process-terminated", [weak](WebKitWebView*, WebKitWebProcessTerminationReason reason) {
        if (auto self = weak.lock()) self->recover_from_crash(reason);
      }));
  // Same-document changes (history state, fragment) keep the origin; anything else waits
  // for its commit.
  signals_.push_back(connect_signal<void(WebKitWebView*, GParamSpec*)>(
      view_.get(), "notify::uri", [weak](WebKitWebView* view, GParamSpec*) {
        auto self = weak.lock();
        const char* uri = webkit_web_view_get_uri(view);
        if (!self || !uri || !self->document_uri_) return;
        auto now = url::parse(*self->document_uri_);
        auto next = url::parse(uri);
        if (now && next && same_origin(*now, *next)) self->document_uri_ = uri;
      }));
}

void ChildView::track_document(WebKitLoadEvent event) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view_.get());
    document_uri_ = uri ? std::optional<std::string>(uri) : std::nullopt;
    calls_ = CallBudget(PageBridge::kMaxWaitingCalls);
    // Some documents (about:blank) commit without a response to judge. One the policy
    // refuses can no longer be stopped; it gets no address, so it can call nothing.
    if (description_.on_navigation && document_uri_ && !judged(*document_uri_) &&
        judge_top_level(*document_uri_) == NavigationDecision::Deny) {
      document_uri_.reset();
    }
    recovery_.committed(document_uri_);
    if (offline_ && uri) offline_->committed(uri);
  }
  if (event == WEBKIT_LOAD_FINISHED && !first_load_finished_) {
    first_load_finished_ = true;
    for (const std::string& script : std::exchange(pending_scripts_, {})) {
      compat::evaluate_script(view_.get(), script);
    }
  }
  if (event == WEBKIT_LOAD_FINISHED) recovery_.load_finished();
}

void ChildView::recover_from_crash(WebKitWebProcessTerminationReason reason) {
  // An ending the program asked for is no crash.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // Scripts wait for the page that comes back; no load of the dead one will finish.
  first_load_finished_ = false;
  recovery_.process_ended(document_uri_.value_or(page_address(description_.page)));
}

gboolean ChildView::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      if (!description_.on_navigation) return FALSE;
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      // An address that does not parse is refused. Any other goes on: here a frame's navigation
      // looks just like the top-level one, and the policy is only about the top level. The
      // engine tells them apart at the response, or when the load fails before one.
      if (url::parse(request_address(webkit_navigation_action_get_request(action)))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      offer_new_window(
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
      // Whatever the policy says, no window is made.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    default:
      return FALSE;
  }
}

gboolean ChildView::decide_response(WebKitResponsePolicyDecision* response) {
  // Frames load in place; they never meet the view's policy.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  WebKitPolicyDecision* decision = WEBKIT_POLICY_DECISION(response);
  if (description_.on_navigation &&
      judge_top_level(request_address(webkit_response_policy_decision_get_request(response))) ==
          NavigationDecision::Deny) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // A page the engine cannot show is a download, not a page that silently never comes.
  if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  return FALSE;
}

gboolean ChildView::top_level_load_failed(const std::string& failing_uri, GError* error) {
  if (!description_.on_navigation) return FALSE;
  // A load that another navigation replaced goes nowhere.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
  // A load that failed before any response (a host that does not answer, a scheme the engine
  // cannot show) is judged now; a refused one leaves the view where it was, with no error page.
  const NavigationDecision decision = judged(failing_uri) ? last_judgement_->decision : judge_top_level(failing_uri);
  if (decision == NavigationDecision::Deny) return TRUE;
  // Unreachable for now (offline at login, say): the program's own page instead of the
  // engine's, and the page again once the network is back.
  if (offline_ && is_network_failure(error)) {
    offline_->failed(failing_uri);
    return TRUE;
  }
  return FALSE;
}

NavigationDecision ChildView::judge_top_level(const std::string& address) {
  auto target = url::parse(address);
  const NavigationDecision decision = target ? description_.on_navigation(*target) : NavigationDecision::Deny;
  last_judgement_ = Judgement{address, decision};
  return decision;
}

bool ChildView::judged(const std::string& address) const {
  return last_judgement_ && last_judgement_->address == address;
}

void ChildView::offer_new_window(WebKitNavigationAction* action) {
  if (!description_.on_new_window || !action) return;
  if (auto target = url::parse(request_address(webkit_navigation_action_get_request(action)))) {
    (void)description_.on_new_window(*target, WindowFeatures{});
  }
}

void ChildView::take_download(WebKitDownload* download) { downloads_->take(download, shared_from_this()); }

std::unexpected<Error> ChildView::closed_error() const {
  return fail(ErrorKind::Webview, "view " + description_.label + " is closed");
}

template <class Work>
auto ChildView::while_open(Work&& work) const {
  using Out = std::invoke_result_t<Work&>;
  using Answer = std::conditional_t<std::is_void_v<Out>, Status, Out>;
  return services_.main.run([&]() -> Answer {
    if (closed_) return closed_error();
    if constexpr (std::is_void_v<Out>) {
      work();
      return {};
    } else {
      return work();
    }
  });
}

void ChildView::load(const std::string& address) { webkit_web_view_load_uri(view_.get(), address.c_str()); }

void ChildView::place(LogicalPosition position, LogicalSize size) {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  gtk_layout_move(layout_, widget, pixels(position.x), pixels(position.y));
  const int width = std::max(0, pixels(size.width));
  const int height = std::max(0, pixels(size.height));
  // A view allocated 0 pixels wide can hold its document back by ~0.5 s once it widens: one
  // with no room is hidden instead and keeps its last size; it still loads its page.
  collapsed_ = width == 0 || height == 0;
  if (!collapsed_) gtk_widget_set_size_request(widget, width, height);
  update_visibility();
}

void ChildView::update_visibility() {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  if (shown_ && !collapsed_) {
    gtk_widget_show(widget);
  } else {
    gtk_widget_hide(widget);
  }
}

Result<url::Url> ChildView::url() const {
  return while_open([this]() -> Result<url::Url> {
    const char* uri = webkit_web_view_get_uri(view_.get());
    if (!uri) return fail(ErrorKind::Webview, "view " + description_.label + " shows no page");
    auto parsed = url::parse(uri);
    if (!parsed) return fail(ErrorKind::Url, std::string("the view's address does not parse: ") + uri);
    return *parsed;
  });
}

Status ChildView::set_bounds(LogicalPosition position, LogicalSize size) {
  return while_open([&] { place(position, size); });
}

Status ChildView::show() {
  return while_open([this] {
    shown_ = true;
    update_visibility();
  });
}

Status ChildView::hide() {
  return while_open([this] {
    shown_ = false;
    update_visibility();
  });
}

Status ChildView::set_focus() {
  return while_open([this] { gtk_widget_grab_focus(GTK_WIDGET(view_.get())); });
}

Status ChildView::eval(std::string script) {
  return while_open([&] {
    if (!first_load_finished_) {
      pending_scripts_.push_back(std::move(script));
      return;
    }
    compat::evaluate_script(view_.get(), script);
  });
}

Status ChildView::navigate(const url::Url& address) {
  return while_open([&] { load(address.href()); });
}

Status ChildView::print() {
  return while_open([this] {
    auto operation = adopt(webkit_print_operation_new(view_.get()));
    auto toplevel = retain(gtk_widget_get_toplevel(GTK_WIDGET(view_.get())));
    // The dialog runs a loop of its own; open it after the caller (often a page call) is done.
    services_.main.post([operation = std::move(operation), toplevel = std::move(toplevel)] {
      GtkWindow* parent = GTK_IS_WINDOW(toplevel.get()) ? GTK_WINDOW(toplevel.get()) : nullptr;
      webkit_print_operation_run_dialog(operation.get(), parent);
    });
  });
}

Status ChildView::close() {
  return services_.main.run([this]() -> Status {
    if (closed_) return {};
    closed_ = true;
    offline_.reset();
    signals_.clear();
    downloads_->clear();
    gtk_widget_destroy(GTK_WIDGET(view_.get()));
    if (on_closed_) on_closed_(*this);
    return {};
  });
}

}  // namespace velkora::platform::gtk
