#pragma once

#include "context/permission_manifest.h"

namespace velkora::context {

// The manifests of the platform's modules (13, keyed "autostart", "core", "core.application"
// ... "core.window", "notification", "opener"). Each module has one allow- and one deny-
// permission per command and a default set; "core" has no commands and gathers the default
// sets of the nine core modules.
[[nodiscard]] ManifestMap platform_manifests();

}  // namespace velkora::context
