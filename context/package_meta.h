#pragma once

#include <string_view>

#include "context/settings.h"
#include "platform/app_context.h"

namespace velkora::context {

// The package metadata. A version that does not parse is a defect of the build: it ends the process.
[[nodiscard]] platform::PackageInfo make_package_meta(const AppSettings& settings);

}  // namespace velkora::context
