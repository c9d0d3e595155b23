#include "context/manifest_map.h"

#include <string>

#include "context/own_manifest.h"
#include "context/platform_manifests.h"

namespace velkora::context {

ManifestMap build_manifest_map() {
  ManifestMap manifests = platform_manifests();
  manifests.emplace(std::string(kOwnManifestKey), own_manifest());
  return manifests;
}

}  // namespace velkora::context
