#include "context/own_manifest.h"

namespace velkora::context {

PermissionManifest own_manifest() { return make_plain_manifest(kOwnCommands); }

}  // namespace velkora::context
