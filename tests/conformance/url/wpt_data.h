#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "url/url.h"

namespace velkora::url::conformance {

// The web-platform-tests folder beside the clone, as the build found it.
[[nodiscard]] std::string wpt_dir();

// Reads one data file of that folder; nullopt when the folder or file is absent.
[[nodiscard]] std::optional<nlohmann::json> load_wpt(std::string_view relative_path);

// A URL API getter by its JavaScript name ("href", "host", …); nullopt for an unknown name.
[[nodiscard]] std::optional<std::string> get_attribute(const Url& url, std::string_view name);

// Counts cases and reports the tally the way every data file's test prints it.
class Tally {
 public:
  explicit Tally(std::string file) : file_(std::move(file)) {}
  void record(bool passed) {
    ++total_;
    if (passed) ++passed_;
  }
  void skip() { ++skipped_; }
  [[nodiscard]] int passed() const { return passed_; }
  [[nodiscard]] int total() const { return total_; }
  void print() const;

 private:
  std::string file_;
  int passed_ = 0;
  int total_ = 0;
  int skipped_ = 0;
};

}  // namespace velkora::url::conformance
