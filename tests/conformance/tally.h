#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace velkora::conformance {

// Counts a data file's entries as passed, failed, or skipped by a named predicate, and prints
// the one line that says what ran.
class Tally {
 public:
  explicit Tally(std::string file) : file_(std::move(file)) {}
  void record(bool passed) { ++(passed ? passed_ : failed_); }
  void skip(std::string_view predicate) { ++skipped_[std::string(predicate)]; }
  // The file's pinned outcome: no entry failed, and so many passed and were skipped by each
  // predicate, so a file that shrinks or a predicate that widens fails the run.
  void expect(int passed, const std::map<std::string, int>& skipped) const {
    EXPECT_EQ(failed_, 0) << file_;
    EXPECT_EQ(passed_, passed) << file_ << ": entries passed";
    EXPECT_EQ(skipped_, skipped) << file_ << ": entries skipped, by predicate";
  }
  void print() const {
    int skipped = 0;
    for (const auto& [predicate, count] : skipped_) skipped += count;
    std::cout << file_ << ": " << passed_ << " passed, " << failed_ << " failed, " << skipped << " skipped";
    for (const auto& [predicate, count] : skipped_) std::cout << " (" << predicate << ": " << count << ")";
    std::cout << std::endl;
  }

 private:
  std::string file_;
  int passed_ = 0;
  int failed_ = 0;
  std::map<std::string, int> skipped_;
};

}  // namespace velkora::conformance
