#pragma once

#include "platform/pending_call.h"

namespace velkora::shell {

// The program's six page commands. notify, print_page and set_unread run at once; set_links,
// open_link and rail_action move into a task. Returns false, leaving the call untouched, for
// any other name.
bool dispatch_command(platform::PendingCall& call);

}  // namespace velkora::shell
