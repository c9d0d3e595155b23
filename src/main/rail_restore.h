#pragma once

#include "platform/app_handle.h"

namespace velkora::shell {

// The rail page has been loaded again (its web process ended): sends it the saved links,
// every badge and the active mark once more, so it looks as it did before.
void restore_rail(platform::AppHandle& app);

}  // namespace velkora::shell
