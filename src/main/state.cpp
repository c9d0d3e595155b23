#include "src/main/state.h"

namespace velkora::shell {

std::vector<Link> snapshot_links(platform::AppHandle& app) {
  return app.state<Links>().with([](const Links& links) { return links.items; });
}

}  // namespace velkora::shell
