#include "platform/gtk/script_bridge.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <span>

#include "platform/app_handle.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/module_commands.h"
#include "platform/json_text.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> bridge_script;
}

namespace velkora::platform::gtk {
namespace {

constexpr std::string_view kHandlerPlaceholder = "VELKORA_BRIDGE_HANDLER";

using ReplyPtr = Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// What answering one call needs; it is only ever touched on the main thread.
struct PendingReply {
  GObjectPtr<JSCContext> context;
  ReplyPtr reply;
};

void send_reply(PendingReply& pending, const CallOutcome& outcome) {
  if (outcome) {
    const std::string text = outcome->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (auto value = adopt(jsc_value_new_from_json(pending.context.get(), text.c_str()))) {
      webkit_script_message_reply_return_value(pending.reply.get(), value.get());
      return;
    }
    webkit_script_message_reply_return_error_message(pending.reply.get(), "the answer is not JSON");
    return;
  }
  webkit_script_message_reply_return_error_message(pending.reply.get(), outcome.error().c_str());
}

// The responder of one call: hands the answer to the main thread, whichever thread answers.
CallResponder make_responder(const MainThread& main, JSCValue* message, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(
      PendingReply{retain(jsc_value_get_context(message)), ReplyPtr(webkit_script_message_reply_ref(reply))});
  return [&main, pending](CallOutcome outcome) {
    main.post([answer = std::move(*pending), outcome = std::move(outcome)]() mutable { send_reply(answer, outcome); });
  };
}

struct PageCall {
  std::string command;
  nlohmann::json args;
};

// The message is the JSON text {"command": text, "args": value} that the page script sends.
std::optional<PageCall> read_page_call(JSCValue* message) {
  if (!jsc_value_is_string(message)) return std::nullopt;
  const std::string text = take_string(jsc_value_to_string(message));
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const auto command = parsed.find("command");
  if (command == parsed.end() || !command->is_string()) return std::nullopt;
  const auto args = parsed.find("args");
  return PageCall{command->get<std::string>(), args == parsed.end() ? nlohmann::json::object() : std::move(*args)};
}

std::string rejection(std::string_view command) { return "Command " + std::string(command) + " not allowed by ACL"; }

}  // namespace

ScriptBridge::ScriptBridge(AppHandle& app, const MainThread& main, CommandDispatcher dispatcher,
                           const AccessControl& access, const ModuleCommands& modules)
    : app_(app), main_(main), dispatcher_(std::move(dispatcher)), access_(access), modules_(modules) {}

std::string ScriptBridge::page_script(std::string_view handler_name) {
  std::string script(embedded::bridge_script.begin(), embedded::bridge_script.end());
  const std::size_t at = script.rfind(kHandlerPlaceholder);
  script.replace(at, kHandlerPlaceholder.size(), json_string(handler_name));
  return script;
}

std::string ScriptBridge::new_handler_name() {
  std::array<std::uint8_t, 16> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    // Not expected on Linux; GLib's generator is still out of a page's reach.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(g_random_int_range(0, 256));
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string name = "velkora_";
  for (const std::uint8_t byte : bytes) {
    name += kHex[byte >> 4];
    name += kHex[byte & 0x0f];
  }
  return name;
}

void ScriptBridge::receive(const std::shared_ptr<Webview>& view, std::string_view window_label,
                           const std::optional<url::Url>& document, JSCValue* message,
                           WebKitScriptMessageReply* reply) {
  CallResponder responder = make_responder(main_, message, reply);
  std::optional<PageCall> call = read_page_call(message);
  if (!call) {
    responder(std::unexpected(std::string("invalid page call")));
    return;
  }
  // The access check: the labels and the document address are ours, never the page's.
  if (!document) {
    responder(std::unexpected(rejection(call->command)));
    return;
  }
  const std::string view_label = view->label();
  const CallSite site{call->command, view_label, window_label, *document};
  if (auto allowed = access_.check(site); !allowed) {
    responder(std::unexpected(allowed.error()));
    return;
  }
  PendingCall pending(app_, call->command, std::move(call->args), view, std::move(responder));
  if (ModuleCommands::owns(pending.command())) {
    modules_.run(pending, window_label);
    return;
  }
  if (!dispatcher_ || !dispatcher_(pending)) {
    if (!pending.answered()) pending.reject("unknown command " + pending.command());
  }
}

}  // namespace velkora::platform::gtk
