#include "src/main/app_main.h"

#include <cstdio>
#include <cstdlib>

#include "platform/startup_thread.h"
#include "src/main/dispatcher.h"
#include "src/main/setup.h"
#include "src/main/state.h"
#include "src/main/views.h"

namespace velkora::shell {

platform::Builder make_builder() {
  platform::Builder builder;
  builder.with_single_instance(on_second_instance)
      .with_notifications()
      .with_opener()
      .with_autostart({"--hidden"})
      .with_state(Links{})
      .with_state(Active{kHomeLabel})
      .with_state(Badges{})
      .with_dispatcher(dispatch_command)
      .with_setup(setup_app)
      .with_window_event_handler(on_main_window_event);
  return builder;
}

std::unique_ptr<context::AppContext> build_context_on_startup_thread() {
  return build_context_on_startup_thread([] { return context::build_app_context(context::embedded_assets()); });
}

std::unique_ptr<context::AppContext> build_context_on_startup_thread(
    const std::function<std::unique_ptr<context::AppContext>()>& build) {
  std::unique_ptr<context::AppContext> context;
  auto started = platform::run_on_thread_with_stack(platform::kStartupStackSize, [&] { context = build(); });
  if (!started) platform::fault("unable to create thread with 8MiB stack");
  return context;
}

void fail_start(const platform::Error& error) {
  constexpr const char* kFailed = "Velkora failed to start: ";
  if (error.kind != platform::ErrorKind::Environment) platform::fault(std::string(kFailed) + error.debug());
  // The machine, not the program, is at fault: say what is missing and end without a core dump.
  std::fprintf(stderr, "%s%s\n", kFailed, error.message.c_str());
  std::exit(kEnvironmentFailure);
}

void on_second_instance(platform::AppHandle& app, std::vector<std::string>, std::string) {
  // The second launch's arguments, "--hidden" among them, change nothing here.
  show_main(app);
}

void app_main(platform::Backend& backend) {
  platform::Builder builder = make_builder();
  std::unique_ptr<context::AppContext> context = build_context_on_startup_thread();
  auto app = backend.build(std::move(builder), std::move(context));
  if (!app) fail_start(app.error());
  auto exit_code = (*app)->run();
  if (!exit_code) fail_start(exit_code.error());
  std::exit(*exit_code);
}

}  // namespace velkora::shell
