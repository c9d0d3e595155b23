#include "src/main/dispatcher.h"

#include <memory>

#include "platform/json_args.h"
#include "src/main/link_json.h"
#include "src/main/navigation.h"
#include "src/main/set_links.h"
#include "src/main/title_badges.h"
#include "src/main/tray_menu.h"
#include "src/main/views.h"

namespace velkora::shell {

namespace {

void notify(platform::PendingCall& call) {
  auto title = platform::read_text_arg(call.args(), "title", "notify");
  if (!title) return call.reject(title.error());
  auto body = platform::read_text_arg(call.args(), "body", "notify");
  if (!body) return call.reject(body.error());
  (void)call.app().show_notification({std::move(*title), std::move(*body)});
  call.resolve(nullptr);
}

void print_page(platform::PendingCall& call) {
  if (call.view()) (void)call.view()->print();
  call.resolve(nullptr);
}

void set_unread(platform::PendingCall& call) {
  auto n = platform::read_u32_arg(call.args(), "n", "set_unread");
  if (!n) return call.reject(n.error());
  std::string count = std::to_string(*n);
  if (auto tray = find_main_tray(call.app())) (void)tray->set_tooltip(*n == 0 ? "Velkora" : "Velkora (" + count + ")");
  record_badge(call.app(), kHomeLabel, *n);
  eval_rail(call.app(), "window.setBadge && window.setBadge('velkora', " + count + ")");
  call.resolve(nullptr);
}

void set_links_task(platform::PendingCall& call) {
  auto links = read_links(call.args());
  if (!links) return call.reject(links.error());
  set_links(call.app(), std::move(*links));
  call.resolve(nullptr);
}

void open_link_task(platform::PendingCall& call) {
  auto id = platform::read_text_arg(call.args(), "id", "open_link");
  if (!id) return call.reject(id.error());
  open_link_by_id(call.app(), *id);
  call.resolve(nullptr);
}

void rail_action_task(platform::PendingCall& call) {
  auto action = platform::read_text_arg(call.args(), "action", "rail_action");
  if (!action) return call.reject(action.error());
  if (*action == "manage") {
    navigate_home(call.app(), "/links");
  } else if (*action == "add") {
    navigate_home(call.app(), "/links?add=1");
  }
  call.resolve(nullptr);
}

// The whole call moves into the task, which answers it when its body is done.
void spawn_command(platform::PendingCall& call, void (*body)(platform::PendingCall&)) {
  auto owned = std::make_shared<platform::PendingCall>(std::move(call));
  owned->app().spawn([owned, body] { body(*owned); });
}

}  // namespace

bool dispatch_command(platform::PendingCall& call) {
  const std::string& name = call.command();
  if (name == "notify") {
    notify(call);
  } else if (name == "print_page") {
    print_page(call);
  } else if (name == "set_unread") {
    set_unread(call);
  } else if (name == "set_links") {
    spawn_command(call, set_links_task);
  } else if (name == "open_link") {
    spawn_command(call, open_link_task);
  } else if (name == "rail_action") {
    spawn_command(call, rail_action_task);
  } else {
    return false;
  }
  return true;
}

}  // namespace velkora::shell
