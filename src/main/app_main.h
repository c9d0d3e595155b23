#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/app_context.h"
#include "platform/builder.h"

namespace velkora::shell {

// The start-up chain: the four facilities, the two pieces of shared state and the three
// handlers, in this order.
[[nodiscard]] platform::Builder make_builder();

// Builds the application context on a start-up thread of its own with an 8 MiB stack and
// waits for it. A thread that cannot be made is a fault.
[[nodiscard]] std::unique_ptr<context::AppContext> build_context_on_startup_thread();

// The same with another way of building the context (the tests watch the thread it runs on).
[[nodiscard]] std::unique_ptr<context::AppContext> build_context_on_startup_thread(
    const std::function<std::unique_ptr<context::AppContext>()>& build);

// The single-instance callback: brings the window forward; the second launch's arguments
// and working directory are dropped unread.
void on_second_instance(platform::AppHandle& app, std::vector<std::string> args, std::string working_directory);

// The exit code of a start that the machine could not carry (ErrorKind::Environment).
inline constexpr int kEnvironmentFailure = 1;

// A start that fails: one for want of something the machine should offer (ErrorKind::Environment)
// writes its message to standard error and exits with kEnvironmentFailure; any other is a fault.
[[noreturn]] void fail_start(const platform::Error& error);

// The program's entry: builds the application on the backend and runs its event loop. Ends the
// process; a build or setup step that fails ends it through fail_start.
[[noreturn]] void app_main(platform::Backend& backend);

}  // namespace velkora::shell
