#include "src/main/rail_restore.h"

#include "src/main/set_links.h"
#include "src/main/state.h"
#include "src/main/title_badges.h"
#include "src/main/views.h"

namespace velkora::shell {

void restore_rail(platform::AppHandle& app) {
  // The buttons first; the page keeps badges and the mark for ids without a button anyway.
  eval_rail(app, render_links_script(snapshot_links(app)));
  for (const auto& [id, count] : app.state<Badges>().copy().counts) eval_rail(app, set_badge_script(id, count));
  eval_rail(app, rail_active_script(app.state<Active>().copy().label));
}

}  // namespace velkora::shell
