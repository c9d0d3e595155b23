#include "platform/gtk/main_thread.h"

#include "platform/gtk/gobject_ptr.h"

namespace velkora::platform::gtk {

void MainThread::post(std::move_only_function<void()> work) const {
  CCallback<gboolean()> callback = make_callback<gboolean()>([work = std::move(work)]() mutable {
    work();
    return G_SOURCE_REMOVE;
  });
  // Always through a source, never run inline: a post from the loop's own thread must not
  // re-enter the caller.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, callback.function, callback.data, callback.destroy);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace velkora::platform::gtk
