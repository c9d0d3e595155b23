#pragma once

#include "context/permission_manifest.h"

namespace velkora::context {

// The 14 manifests: the program's own under kOwnManifestKey, then the platform's modules.
[[nodiscard]] ManifestMap build_manifest_map();

}  // namespace velkora::context
