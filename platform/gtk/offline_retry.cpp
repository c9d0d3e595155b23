#include "platform/gtk/offline_retry.h"

#include <algorithm>

#include "platform/gtk/error_page.h"

namespace velkora::platform::gtk {

bool is_network_failure(const GError* error) {
  if (!error) return false;
  if (error->domain == G_RESOLVER_ERROR) {
    return error->code == G_RESOLVER_ERROR_NOT_FOUND || error->code == G_RESOLVER_ERROR_TEMPORARY_FAILURE;
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_TIMED_OUT:
      case G_IO_ERROR_CONNECTION_CLOSED:
        return true;
      default:
        return false;
    }
  }
  // The connection ended before the TLS handshake was through.
  if (error->domain == G_TLS_ERROR) return error->code == G_TLS_ERROR_EOF;
  // Anything else (the engine's own errors among them) could fail the same way every time.
  return false;
}

RetryBackoff::Delay RetryBackoff::next() {
  last_ = last_ ? std::min(*last_ * 2, kLongest) : kFirst;
  return *last_;
}

OfflineRetry::OfflineRetry(Load load) : load_(std::move(load)) {
  network_changed_ = connect_signal<void(GNetworkMonitor*, gboolean)>(
      g_network_monitor_get_default(), "network-changed", [this](GNetworkMonitor*, gboolean) {
        // Whether the monitor counts the network as available says little (no default
        // route is common on a LAN); any change is worth a try.
        if (address_) schedule(kAfterNetworkChange);
      });
}

OfflineRetry::~OfflineRetry() { cancel(); }

void OfflineRetry::failed(const std::string& address) {
  address_ = address;
  page_uri_ = error_page_uri(ErrorPage::Offline, address);
  load_(page_uri_);
  schedule(backoff_.next());
}

void OfflineRetry::committed(const std::string& address) {
  if (!address_ || address == page_uri_) return;
  address_.reset();
  backoff_.reset();
  cancel();
}

void OfflineRetry::schedule(std::chrono::milliseconds delay) {
  cancel();
  timer_.reset(g_timeout_source_new(static_cast<guint>(delay.count())));
  CCallback<gboolean()> callback = make_callback<gboolean()>([this] {
    retry();
    return G_SOURCE_REMOVE;
  });
  g_source_set_callback(timer_.get(), callback.function, callback.data, callback.destroy);
  g_source_attach(timer_.get(), nullptr);
}

void OfflineRetry::cancel() {
  if (timer_) g_source_destroy(timer_.get());
  timer_.reset();
}

void OfflineRetry::retry() {
  // A failure again plans the next try; a page that comes ends them.
  if (address_) load_(*address_);
}

}  // namespace velkora::platform::gtk
