#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_provider.h"

namespace velkora::platform {

// The platform's own origin for the embedded pages; it belongs to no web host.
inline constexpr std::string_view kLocalScheme = "velkora";
inline constexpr std::string_view kLocalOrigin = "velkora://localhost";

// The address of the embedded page at `path` (a table key, without its leading "/").
[[nodiscard]] std::string local_page_address(std::string_view path);

struct LocalResponse {
  int status;
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// Answers one request on the local-asset origin from the provider's pages. Any local
// path without a page of its own gets "/index.html". Only exact table keys are ever
// looked up, so no request reaches anything outside the table. Pure; any thread.
[[nodiscard]] LocalResponse answer_local_request(const AssetProvider& assets, std::string_view request_url);

}  // namespace velkora::platform
