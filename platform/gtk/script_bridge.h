#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/access_control.h"
#include "platform/gtk/call_budget.h"
#include "platform/pending_call.h"
#include "url/url.h"

namespace velkora::platform::gtk {

class MainThread;
class ModuleCommands;

// The native end of `window.velkora.invoke`. Each call is attributed to the calling view, its
// window and the address of its top-level document, all as this side knows them, then passes
// the access check, then goes to the platform module that owns the key or else to the
// dispatcher. Every call gets exactly one reply; a refused one at once, before its arguments
// are read.
// Main thread only; the reply itself may come from any thread.
class ScriptBridge {
 public:
  ScriptBridge(AppHandle& app, const MainThread& main, CommandDispatcher dispatcher, const AccessControl& access,
               const ModuleCommands& modules);

  // Admitted calls of one document that may wait for their answer at a time; this side
  // refuses one more. The page script sends no more than that at once: its further calls
  // wait in the page, at most kMaxQueuedCalls of them, and go out as answers come back.
  static constexpr std::size_t kMaxWaitingCalls = 128;
  static constexpr std::size_t kMaxQueuedCalls = 16384;

  // Whether a view with these labels may call anything at all, and so gets the bridge.
  [[nodiscard]] bool serves(std::string_view view_label, std::string_view window_label) const;

  // The page script that defines `window.velkora` for the message handler of that name.
  [[nodiscard]] static std::string page_script(std::string_view handler_name);
  // A fresh handler name that no page can guess.
  [[nodiscard]] static std::string new_handler_name();

  // One call from `view` in the window `window_label`, whose top-level document was at
  // `document` when it was made and has `budget` for calls that wait.
  void receive(const std::shared_ptr<Webview>& view, std::string_view window_label,
               const std::optional<url::Url>& document, CallBudget& budget, JSCValue* message,
               WebKitScriptMessageReply* reply);

 private:
  AppHandle& app_;
  const MainThread& main_;
  CommandDispatcher dispatcher_;
  const AccessControl& access_;
  const ModuleCommands& modules_;
};

}  // namespace velkora::platform::gtk
