#include "platform/startup_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velkora::platform {

namespace {

void* run_work(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

struct AttrGuard {
  pthread_attr_t& attr;
  ~AttrGuard() { pthread_attr_destroy(&attr); }
};

}  // namespace

Status run_on_thread_with_stack(std::size_t stack_size, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return fail(ErrorKind::Build, std::strerror(rc));
  AttrGuard guard{attr};
  if (int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) return fail(ErrorKind::Build, std::strerror(rc));
  pthread_t thread;
  if (int rc = pthread_create(&thread, &attr, run_work, const_cast<std::function<void()>*>(&work)); rc != 0) {
    return fail(ErrorKind::Build, std::strerror(rc));
  }
  if (int rc = pthread_join(thread, nullptr); rc != 0) return fail(ErrorKind::Build, std::strerror(rc));
  return {};
}

void fault(std::string_view report) {
  std::string line(report);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace velkora::platform
