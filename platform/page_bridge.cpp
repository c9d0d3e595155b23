#include "platform/page_bridge.h"

#include <nlohmann/json.hpp>

#include "platform/webview.h"

namespace velkora::platform {
namespace {

constexpr std::string_view kInvalidCall = "invalid page call";

std::optional<nlohmann::json> parse_arguments(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  nlohmann::json args = nlohmann::json::parse(*text, nullptr, false);
  if (args.is_discarded()) return std::nullopt;
  return args;
}

std::string too_many_waiting() {
  return "Too many calls waiting for an answer (at most " + std::to_string(PageBridge::kMaxWaitingCalls) + ")";
}

}  // namespace

PageBridge::PageBridge(AppHandle& app, CommandDispatcher dispatcher, const AccessControl& access,
                       WindowTitleLookup window_title)
    : app_(app), dispatcher_(std::move(dispatcher)), access_(access), modules_(app, std::move(window_title)) {}

bool PageBridge::serves(std::string_view view_label, std::string_view window_label) const {
  return access_.names_view(view_label, window_label);
}

void PageBridge::receive(const Caller& caller, IncomingCall& call) const {
  const std::optional<std::string> command = call.command();
  if (!command) return call.refuse(std::string(kInvalidCall));
  // The access check first, on the labels and the document address, which are ours, never the page's.
  if (!caller.document) return call.refuse(access_refusal(*command));
  const std::string view_label = caller.view->label();
  if (auto allowed = access_.check({*command, view_label, caller.window_label, *caller.document}); !allowed) {
    return call.refuse(allowed.error());
  }
  std::optional<CallSlot> slot = caller.budget.take();
  if (!slot) return call.refuse(too_many_waiting());
  std::optional<nlohmann::json> args = parse_arguments(call.arguments());
  if (!args) return call.refuse(std::string(kInvalidCall));

  PendingCall pending(app_, *command, std::move(*args), caller.view, call.responder(std::move(*slot)));
  if (ModuleCommands::owns(pending.command())) {
    modules_.run(pending, caller.window_label);
    return;
  }
  if (!dispatcher_ || !dispatcher_(pending)) {
    if (!pending.answered()) pending.reject("unknown command " + pending.command());
  }
}

}  // namespace velkora::platform
