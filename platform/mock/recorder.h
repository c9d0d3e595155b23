#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace velkora::platform::mock {

// The in-memory backend's journal: every operation in order, and the failures a test asked for.
// An operation is named "<target>.<operation>", the target being a label, a tray id or "app".
class Recorder {
 public:
  // Records the operation (with an optional detail) and returns the failure injected for it, if any.
  [[nodiscard]] Status record(std::string op, std::string_view detail = {}, ErrorKind kind = ErrorKind::Window);

  // Every later call of `op` fails.
  void fail(std::string op);
  // Only the next call of `op` fails.
  void fail_once(std::string op);
  void clear_failures();

  [[nodiscard]] std::vector<std::string> log() const;
  // Only the log lines whose operation is `op` (the part before any detail).
  [[nodiscard]] std::vector<std::string> log_of(std::string_view op) const;
  [[nodiscard]] std::size_t count(std::string_view op) const;
  void clear_log();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  std::map<std::string, int, std::less<>> failures_;  // op -> remaining count, -1 for always
};

}  // namespace velkora::platform::mock
