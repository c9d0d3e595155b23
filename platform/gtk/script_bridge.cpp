#include "platform/gtk/script_bridge.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <span>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_thread.h"
#include "platform/json_text.h"

namespace velkora::embedded {
extern const std::span<const std::uint8_t> bridge_script;
}

namespace velkora::platform::gtk {
namespace {

constexpr std::string_view kHandlerPlaceholder = "VELKORA_BRIDGE_HANDLER";
constexpr std::string_view kLimitPlaceholder = "VELKORA_BRIDGE_LIMIT";
constexpr std::string_view kQueuePlaceholder = "VELKORA_BRIDGE_QUEUE";

using ReplyPtr = Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// What answering one admitted call needs; it is only ever touched on the main thread. The
// call holds its document's slot until the answer is on its way.
struct PendingReply {
  GObjectPtr<JSCContext> context;
  ReplyPtr reply;
  CallSlot slot;
};

void send_reply(PendingReply& pending, const CallOutcome& outcome) {
  // Every command of the program answers null: no text to write and parse again.
  if (outcome && outcome->is_null()) {
    auto value = adopt(jsc_value_new_null(pending.context.get()));
    webkit_script_message_reply_return_value(pending.reply.get(), value.get());
    return;
  }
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
CallResponder make_responder(const MainThread& main, JSCValue* message, WebKitScriptMessageReply* reply,
                             CallSlot slot) {
  auto pending = std::make_shared<PendingReply>(PendingReply{
      retain(jsc_value_get_context(message)), ReplyPtr(webkit_script_message_reply_ref(reply)), std::move(slot)});
  return [&main, pending](CallOutcome outcome) {
    // An answer given on the main thread (the inline commands) goes out at once.
    if (main.is_current()) return send_reply(*pending, outcome);
    main.post([answer = std::move(*pending), outcome = std::move(outcome)]() mutable { send_reply(answer, outcome); });
  };
}

// The element at `index` of the message [key, arguments as JSON text], when it is a string.
std::optional<std::string> message_text(JSCValue* message, unsigned index) {
  if (!jsc_value_is_array(message)) return std::nullopt;
  auto element = adopt(jsc_value_object_get_property_at_index(message, index));
  if (!element || !jsc_value_is_string(element.get())) return std::nullopt;
  return take_string(jsc_value_to_string(element.get()));
}

// One message of the engine, answered through its reply.
class ScriptMessage final : public IncomingCall {
 public:
  ScriptMessage(const MainThread& main, JSCValue* message, WebKitScriptMessageReply* reply)
      : main_(main), message_(message), reply_(reply) {}

  std::optional<std::string> command() const override { return message_text(message_, 0); }
  std::optional<std::string> arguments() const override { return message_text(message_, 1); }
  // A refusal costs the page's message nothing more: answered here and now.
  void refuse(const std::string& error) override {
    webkit_script_message_reply_return_error_message(reply_, error.c_str());
  }
  CallResponder responder(CallSlot slot) override { return make_responder(main_, message_, reply_, std::move(slot)); }

 private:
  const MainThread& main_;
  JSCValue* message_;
  WebKitScriptMessageReply* reply_;
};

void replace_placeholder(std::string& script, std::string_view placeholder, std::string_view value) {
  const std::size_t at = script.rfind(placeholder);
  script.replace(at, placeholder.size(), value);
}

}  // namespace

ScriptBridge::ScriptBridge(AppHandle& app, const MainThread& main, CommandDispatcher dispatcher,
                           const AccessControl& access, WindowTitleLookup window_title)
    : main_(main), rules_(app, std::move(dispatcher), access, std::move(window_title)) {}

std::string ScriptBridge::page_script(std::string_view handler_name) {
  std::string script(embedded::bridge_script.begin(), embedded::bridge_script.end());
  replace_placeholder(script, kQueuePlaceholder, std::to_string(kMaxQueuedCalls));
  replace_placeholder(script, kLimitPlaceholder, std::to_string(PageBridge::kMaxWaitingCalls));
  replace_placeholder(script, kHandlerPlaceholder, json_string(handler_name));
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

bool ScriptBridge::serves(std::string_view view_label, std::string_view window_label) const {
  return rules_.serves(view_label, window_label);
}

void ScriptBridge::receive(const std::shared_ptr<Webview>& view, std::string_view window_label,
                           const std::optional<url::Url>& document, CallBudget& budget, JSCValue* message,
                           WebKitScriptMessageReply* reply) {
  ScriptMessage call(main_, message, reply);
  rules_.receive({view, window_label, document, budget}, call);
}

}  // namespace velkora::platform::gtk
