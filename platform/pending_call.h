#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace velkora::platform {

class AppHandle;
class Webview;

// A page's answer: a JSON value, or the error text the page's promise rejects with.
using CallOutcome = std::expected<nlohmann::json, std::string>;
using CallResponder = std::function<void(CallOutcome)>;

// One page call on its way to a command. It answers exactly once: resolve or reject;
// a call dropped without an answer rejects itself, so no page waits forever.
// Move-only; may be moved into a task and answered from any thread.
class PendingCall {
 public:
  PendingCall(AppHandle& app, std::string command, nlohmann::json args, std::shared_ptr<Webview> view,
              CallResponder responder);
  PendingCall(PendingCall&& other) noexcept;
  PendingCall& operator=(PendingCall&&) = delete;
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;
  ~PendingCall();

  [[nodiscard]] AppHandle& app() const { return *app_; }
  [[nodiscard]] const std::string& command() const { return command_; }
  [[nodiscard]] const nlohmann::json& args() const { return args_; }
  // The calling view, as the bridge knows it natively.
  [[nodiscard]] const std::shared_ptr<Webview>& view() const { return view_; }

  void resolve(nlohmann::json value);
  void reject(std::string error);
  [[nodiscard]] bool answered() const { return !responder_; }

 private:
  void answer(CallOutcome outcome);

  AppHandle* app_;
  std::string command_;
  nlohmann::json args_;
  std::shared_ptr<Webview> view_;
  CallResponder responder_;
};

// Takes a call it knows (answering it now or from a task) and returns true,
// or returns false and leaves the call untouched.
using CommandDispatcher = std::function<bool(PendingCall&)>;

}  // namespace velkora::platform
