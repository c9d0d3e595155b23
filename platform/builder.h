#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/app_context.h"
#include "platform/app_handle.h"
#include "platform/error.h"
#include "platform/pending_call.h"
#include "platform/shared_state.h"
#include "platform/window.h"

namespace velkora::platform {

using SecondInstanceHandler =
    std::function<void(AppHandle&, std::vector<std::string> args, std::string working_directory)>;
using SetupHandler = std::function<Status(AppHandle&)>;

enum class Registration {
  SingleInstance,
  Notifications,
  Opener,
  Autostart,
  State,
  Dispatcher,
  Setup,
  WindowEventHandler,
};

struct RegistrationRecord {
  explicit RegistrationRecord(Registration k, std::type_index type = std::type_index(typeid(void)),
                              std::vector<std::string> args = {})
      : kind(k), state_type(type), launch_args(std::move(args)) {}
  Registration kind;
  std::type_index state_type;
  std::vector<std::string> launch_args;
};

// The application being assembled: facilities, shared state and handlers, in the order given.
// Backends read it when they build the application.
class Builder {
 public:
  Builder& with_single_instance(SecondInstanceHandler on_second_instance);
  Builder& with_notifications();
  Builder& with_opener();
  Builder& with_autostart(std::vector<std::string> launch_args);
  template <class T>
  Builder& with_state(T initial) {
    states_.add<T>(std::move(initial));
    registrations_.emplace_back(Registration::State, std::type_index(typeid(T)));
    return *this;
  }
  Builder& with_dispatcher(CommandDispatcher dispatcher);
  Builder& with_setup(SetupHandler setup);
  Builder& with_window_event_handler(WindowEventHandler handler);

  [[nodiscard]] const std::vector<RegistrationRecord>& registrations() const { return registrations_; }
  [[nodiscard]] bool has(Registration kind) const;

  // For backends.
  [[nodiscard]] const SecondInstanceHandler& second_instance_handler() const { return on_second_instance_; }
  [[nodiscard]] const std::vector<std::string>& autostart_args() const { return autostart_args_; }
  [[nodiscard]] const CommandDispatcher& dispatcher() const { return dispatcher_; }
  [[nodiscard]] const SetupHandler& setup() const { return setup_; }
  [[nodiscard]] const WindowEventHandler& window_event_handler() const { return window_event_handler_; }
  [[nodiscard]] StateRegistry take_states() { return std::move(states_); }

 private:
  std::vector<RegistrationRecord> registrations_;
  StateRegistry states_;
  SecondInstanceHandler on_second_instance_;
  std::vector<std::string> autostart_args_;
  CommandDispatcher dispatcher_;
  SetupHandler setup_;
  WindowEventHandler window_event_handler_;
};

// An application that a backend built; `run` runs the event loop and returns its exit code. A
// setup step that fails ends the loop, and `run` hands back its error.
class App : public AppHandle {
 public:
  [[nodiscard]] virtual Result<int> run() = 0;
};

// A runtime backend: builds the application from the builder and the context. In a second
// launch the single-instance guard acts here: it hands the launch over and ends the process.
class Backend {
 public:
  virtual ~Backend() = default;
  [[nodiscard]] virtual Result<std::unique_ptr<App>> build(Builder builder, std::unique_ptr<AppContext> context) = 0;
};

}  // namespace velkora::platform
