#include "platform/gtk/offline_retry.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <vector>

namespace velkora::platform::gtk {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryBackoff, DoublesFromFiveSecondsUpToFiveMinutesAndStartsOverAfterAReset) {
  RetryBackoff backoff;
  std::vector<milliseconds> delays;
  for (int i = 0; i < 9; ++i) delays.push_back(backoff.next());
  EXPECT_EQ(delays, (std::vector<milliseconds>{seconds(5), seconds(10), seconds(20), seconds(40), seconds(80),
                                               seconds(160), seconds(300), seconds(300), seconds(300)}));
  backoff.reset();
  EXPECT_EQ(backoff.next(), seconds(5));
}

TEST(NetworkFailure, OnlyWhatPassesWithTheNetworkIsTriedAgain) {
  struct Case {
    const char* name;
    GQuark domain;
    int code;
    bool network;
  };
  for (const Case& c : {
           Case{"no address", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, true},
           Case{"resolver not ready", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, true},
           Case{"refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true},
           Case{"host unreachable", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, true},
           Case{"network unreachable", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, true},
           Case{"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, true},
           Case{"dropped", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, true},
           Case{"TLS not reached", G_TLS_ERROR, G_TLS_ERROR_EOF, true},
           Case{"the engine's transport error", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, false},
           Case{"bad certificate", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, false},
           Case{"not TLS", G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, false},
           Case{"cancelled", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false},
           Case{"unknown scheme", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, false},
           Case{"policy", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, false},
           Case{"permission", G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, false},
       }) {
    GError* error = g_error_new_literal(c.domain, c.code, c.name);
    EXPECT_EQ(is_network_failure(error), c.network) << c.name;
    g_error_free(error);
  }
  EXPECT_FALSE(is_network_failure(nullptr));
}

}  // namespace
}  // namespace velkora::platform::gtk
