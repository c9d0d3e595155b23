#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/page_bridge.h"
#include "url/url.h"

namespace velkora::platform::gtk {

class MainThread;

// The native end of `window.velkora.invoke`: reads the engine's message and answers through
// its reply, while the bridge's rules (the access check, the call budget, where a call goes)
// are the platform's `PageBridge`. Each call is attributed to the calling view, its window
// and the address of its top-level document, all as this side knows them.
// Main thread only; the reply itself may come from any thread.
class ScriptBridge {
 public:
  ScriptBridge(AppHandle& app, const MainThread& main, CommandDispatcher dispatcher, const AccessControl& access,
               WindowTitleLookup window_title);

  // The page script sends no more than `PageBridge::kMaxWaitingCalls` calls at once: its
  // further calls wait in the page, at most kMaxQueuedCalls of them, and go out as answers
  // come back.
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
  const MainThread& main_;
  PageBridge rules_;
};

}  // namespace velkora::platform::gtk
