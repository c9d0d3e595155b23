#include "platform/gtk/crash_recovery.h"

#include "platform/gtk/error_page.h"

namespace velkora::platform::gtk {

CrashRecovery::CrashRecovery(Load load, RestoredHandler on_restored)
    : load_(std::move(load)), on_restored_(std::move(on_restored)) {}

void CrashRecovery::process_ended(const std::string& document) {
  restore_pending_ = true;
  // The error page's own process ending leads back to the page that crashed, not to it.
  std::string address = error_page_uri_ ? crashed_address_ : document;
  if (reloads_.take(ReloadBudget::Clock::now())) {
    load_(address);
  } else {
    show_error_page(std::move(address));
  }
}

void CrashRecovery::committed(const std::optional<std::string>& address) {
  if (error_page_uri_ && address != error_page_uri_) error_page_uri_.reset();
}

void CrashRecovery::load_finished() {
  if (!restore_pending_ || error_page_uri_) return;
  restore_pending_ = false;
  if (on_restored_) on_restored_();
}

void CrashRecovery::show_error_page(std::string address) {
  error_page_uri_ = error_page_uri(ErrorPage::Crashed, address);
  crashed_address_ = std::move(address);
  load_(*error_page_uri_);
}

}  // namespace velkora::platform::gtk
