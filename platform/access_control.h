#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/url.h"

namespace velkora::platform {

// What the bridge knows natively about one page call; nothing here comes from the page but
// the command key.
struct CallSite {
  std::string_view command;  // the key exactly as the page sent it
  std::string_view view_label;
  std::string_view window_label;
  const url::Url& page_url;  // the calling view's top-level document, at the call
};

// The one text of a refused call, whichever rule refused it: "Command " + key + " not allowed by ACL".
[[nodiscard]] std::string access_refusal(std::string_view command);

// The access check that every page call passes before a dispatcher or a module sees it.
// Any thread may call it; implementations serialise calls themselves.
class AccessControl {
 public:
  virtual ~AccessControl() = default;
  // Empty on success; otherwise `access_refusal` of the key.
  [[nodiscard]] virtual std::expected<void, std::string> check(const CallSite& call) const = 0;
  // Whether some grant names the view, by its own label or its window's, whatever the page:
  // a view that no grant names has no use for the bridge.
  [[nodiscard]] virtual bool names_view(std::string_view view_label, std::string_view window_label) const = 0;
};

}  // namespace velkora::platform
