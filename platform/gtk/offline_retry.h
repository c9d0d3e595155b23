#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {

// Whether a failed load failed for want of the network (no address for the host, the
// connection refused, unreachable, timed out or dropped before TLS was through):
// a reason that passes once the network is back. A certificate the engine refused, a
// cancelled load or a refused navigation is no such reason.
[[nodiscard]] bool is_network_failure(const GError* error);

// The waits between tries: the first, then each twice the one before, up to the longest.
class RetryBackoff {
 public:
  using Delay = std::chrono::milliseconds;

  static constexpr Delay kFirst = std::chrono::seconds(5);
  static constexpr Delay kLongest = std::chrono::minutes(5);

  [[nodiscard]] Delay next();
  void reset() { last_.reset(); }

 private:
  std::optional<Delay> last_;
};

// A view whose page could not be reached: it shows the program's own page saying so, with a
// link back, and loads the page again by itself, on the back-off and soon after the network
// monitor reports a change. Main thread only.
class OfflineRetry {
 public:
  using Load = std::function<void(const std::string& address)>;

  explicit OfflineRetry(Load load);
  OfflineRetry(const OfflineRetry&) = delete;
  OfflineRetry& operator=(const OfflineRetry&) = delete;
  ~OfflineRetry();

  // The load of `address` failed for a network reason: shows the page and plans the next try.
  void failed(const std::string& address);
  // A document committed: any other than the offline page ends the tries.
  void committed(const std::string& address);

 private:
  static constexpr std::chrono::milliseconds kAfterNetworkChange = std::chrono::seconds(1);

  void schedule(std::chrono::milliseconds delay);
  void cancel();
  void retry();

  Load load_;
  RetryBackoff backoff_;
  std::optional<std::string> address_;  // the page tried again, while it cannot be reached
  std::string page_uri_;                // the offline page shown meanwhile
  Owned<GSource, g_source_unref> timer_;
  SignalConnection network_changed_;
};

}  // namespace velkora::platform::gtk
