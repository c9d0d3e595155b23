#pragma once

#include <string>
#include <vector>

namespace velkora::platform::gtk {

// The process's arguments as C APIs take them (argc, argv); they may rearrange the pointers
// but the texts stay ours.
class ArgumentVector {
 public:
  explicit ArgumentVector(const std::vector<std::string>& args) : texts_(args) {
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
    count_ = static_cast<int>(texts_.size());
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int& argc() { return count_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  int count_ = 0;
};

}  // namespace velkora::platform::gtk
