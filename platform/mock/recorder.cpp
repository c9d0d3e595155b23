#include "platform/mock/recorder.h"

namespace velkora::platform::mock {

namespace {

std::string_view op_of(std::string_view line) {
  auto space = line.find(' ');
  return space == std::string_view::npos ? line : line.substr(0, space);
}

}  // namespace

Status Recorder::record(std::string op, std::string_view detail, ErrorKind kind) {
  std::lock_guard lock(mutex_);
  std::string line = op;
  if (!detail.empty()) {
    line += ' ';
    line += detail;
  }
  log_.push_back(std::move(line));
  auto it = failures_.find(op);
  if (it == failures_.end()) return {};
  if (it->second > 0 && --it->second == 0) failures_.erase(it);
  return platform::fail(kind, "injected failure: " + op);
}

void Recorder::fail(std::string op) {
  std::lock_guard lock(mutex_);
  failures_[std::move(op)] = -1;
}

void Recorder::fail_once(std::string op) {
  std::lock_guard lock(mutex_);
  failures_[std::move(op)] = 1;
}

void Recorder::clear_failures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

std::vector<std::string> Recorder::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> Recorder::log_of(std::string_view op) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& line : log_) {
    if (op_of(line) == op) lines.push_back(line);
  }
  return lines;
}

std::size_t Recorder::count(std::string_view op) const { return log_of(op).size(); }

void Recorder::clear_log() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

}  // namespace velkora::platform::mock
