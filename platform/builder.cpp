#include "platform/builder.h"

#include <algorithm>

namespace velkora::platform {

Builder& Builder::with_single_instance(SecondInstanceHandler on_second_instance) {
  on_second_instance_ = std::move(on_second_instance);
  registrations_.emplace_back(Registration::SingleInstance);
  return *this;
}

Builder& Builder::with_notifications() {
  registrations_.emplace_back(Registration::Notifications);
  return *this;
}

Builder& Builder::with_opener() {
  registrations_.emplace_back(Registration::Opener);
  return *this;
}

Builder& Builder::with_autostart(std::vector<std::string> launch_args) {
  autostart_args_ = launch_args;
  registrations_.emplace_back(Registration::Autostart, std::type_index(typeid(void)), std::move(launch_args));
  return *this;
}

Builder& Builder::with_dispatcher(CommandDispatcher dispatcher) {
  dispatcher_ = std::move(dispatcher);
  registrations_.emplace_back(Registration::Dispatcher);
  return *this;
}

Builder& Builder::with_setup(SetupHandler setup) {
  setup_ = std::move(setup);
  registrations_.emplace_back(Registration::Setup);
  return *this;
}

Builder& Builder::with_window_event_handler(WindowEventHandler handler) {
  window_event_handler_ = std::move(handler);
  registrations_.emplace_back(Registration::WindowEventHandler);
  return *this;
}

bool Builder::has(Registration kind) const {
  return std::ranges::any_of(registrations_, [kind](const RegistrationRecord& r) { return r.kind == kind; });
}

}  // namespace velkora::platform
