#pragma once

#include <string>
#include <vector>

#include "platform/builder.h"

namespace velkora::platform::gtk {

// The page scripts of the platform modules the builder registered (notifications, the
// opener), in that order, for every view's top frame at document start.
[[nodiscard]] std::vector<std::string> module_page_scripts(const Builder& builder);

}  // namespace velkora::platform::gtk
