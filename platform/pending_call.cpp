#include "platform/pending_call.h"

#include <utility>

namespace velkora::platform {

PendingCall::PendingCall(AppHandle& app, std::string command, nlohmann::json args, std::shared_ptr<Webview> view,
                         CallResponder responder)
    : app_(&app),
      command_(std::move(command)),
      args_(std::move(args)),
      view_(std::move(view)),
      responder_(std::move(responder)) {}

PendingCall::PendingCall(PendingCall&& other) noexcept
    : app_(other.app_),
      command_(std::move(other.command_)),
      args_(std::move(other.args_)),
      view_(std::move(other.view_)),
      responder_(std::exchange(other.responder_, nullptr)) {}

PendingCall::~PendingCall() {
  if (responder_) answer(std::unexpected(std::string("command ") + command_ + " ended without an answer"));
}

void PendingCall::resolve(nlohmann::json value) { answer(std::move(value)); }

void PendingCall::reject(std::string error) { answer(std::unexpected(std::move(error))); }

void PendingCall::answer(CallOutcome outcome) {
  if (!responder_) return;
  auto responder = std::exchange(responder_, nullptr);
  responder(std::move(outcome));
}

}  // namespace velkora::platform
