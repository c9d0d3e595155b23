#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/access_control.h"
#include "platform/call_budget.h"
#include "platform/module_commands.h"
#include "platform/pending_call.h"
#include "url/url.h"

namespace velkora::platform {

class AppHandle;
class Webview;

// One page call as a backend received it, with the backend's way of answering it.
class IncomingCall {
 public:
  virtual ~IncomingCall() = default;
  // The command key, when the message carries it as text.
  [[nodiscard]] virtual std::optional<std::string> command() const = 0;
  // The arguments as JSON text, when the message carries them as text.
  [[nodiscard]] virtual std::optional<std::string> arguments() const = 0;
  // Answers a refused call, at once.
  virtual void refuse(const std::string& error) = 0;
  // The responder of an admitted call; it keeps the slot until the answer is on its way.
  [[nodiscard]] virtual CallResponder responder(CallSlot slot) = 0;
};

// The caller as the backend knows it natively; nothing here comes from the page.
struct Caller {
  std::shared_ptr<Webview> view;
  std::string_view window_label;
  // The view's top-level document at the call; none while that document may call nothing.
  const std::optional<url::Url>& document;
  // The calls of that document that wait for their answer.
  CallBudget& budget;
};

// The backend-independent half of the script bridge: every page call passes the access check
// on the caller's native facts, then the document's call budget, then has its arguments read,
// and goes to the platform module that owns the key or else to the dispatcher. Every call is
// answered exactly once; a refused one at once, before its arguments are read.
// Called on the thread that receives page calls; the answer may come from any thread.
class PageBridge {
 public:
  // Admitted calls of one document that may wait for their answer at a time; one more is refused.
  static constexpr std::size_t kMaxWaitingCalls = 128;

  PageBridge(AppHandle& app, CommandDispatcher dispatcher, const AccessControl& access, WindowTitleLookup window_title);

  // Whether a view with these labels may call anything at all, and so gets the bridge.
  [[nodiscard]] bool serves(std::string_view view_label, std::string_view window_label) const;

  void receive(const Caller& caller, IncomingCall& call) const;

 private:
  AppHandle& app_;
  CommandDispatcher dispatcher_;
  const AccessControl& access_;
  ModuleCommands modules_;
};

}  // namespace velkora::platform
