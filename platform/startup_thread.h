#pragma once

#include <cstddef>
#include <functional>

#include "platform/error.h"

namespace velkora::platform {

inline constexpr std::size_t kStartupStackSize = 8 * 1024 * 1024;

// Runs `work` on a new thread with the given stack size and waits for it to end.
// Fails only when the thread cannot be created.
[[nodiscard]] Status run_on_thread_with_stack(std::size_t stack_size, const std::function<void()>& work);

// A fault the program cannot handle: the report goes to standard error and the process
// ends at once, without clean-up and without an exit code of its own.
[[noreturn]] void fault(std::string_view report);

}  // namespace velkora::platform
