#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/app_handle.h"

namespace velkora::shell {

// One saved link, as the service's feed and the set_links command carry it.
struct Link {
  std::int64_t id = 0;
  std::string name;
  std::string url;
  std::string color;
  std::string letter;
  std::string open_in;  // "browser" opens in the user's browser; anything else inside the window
  bool shared = false;
  bool operator==(const Link&) const = default;
};

// The saved links held for the whole run (at most 60, each http or https).
struct Links {
  std::vector<Link> items;
};

// The label of the content view now shown.
struct Active {
  std::string label;
};

// The last unread count sent to each rail button, by rail id. The rail page keeps them as
// well, but a page that has to be loaded again starts without them.
struct Badges {
  std::map<std::string, std::uint32_t, std::less<>> counts;
};

inline constexpr const char* kHomeLabel = "velkora";
inline constexpr const char* kRailLabel = "rail";
inline constexpr const char* kMainLabel = "main";

// A copy of every saved link, taken under the lock.
[[nodiscard]] std::vector<Link> snapshot_links(platform::AppHandle& app);

}  // namespace velkora::shell
