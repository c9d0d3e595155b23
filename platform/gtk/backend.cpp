#include "platform/gtk/backend.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/gtk/argument_vector.h"
#include "platform/gtk/gtk_app.h"
#include "platform/gtk/web_engine.h"

namespace velkora::platform::gtk {
namespace {

// With no session bus at all the guard cannot work: the program then runs as the only instance.
void register_single_instance(GApplication* application) {
  ErrorSlot error;
  if (!g_application_register(application, nullptr, error.out())) {
    // Not registered: the flags may still change.
    g_application_set_flags(application,
                            GApplicationFlags(g_application_get_flags(application) | G_APPLICATION_NON_UNIQUE));
    (void)g_application_register(application, nullptr, nullptr);
  }
}

// The running instance receives the arguments and the working directory; this one ends.
[[noreturn]] void hand_over(GApplication* application, const std::vector<std::string>& args) {
  ArgumentVector argv(args);
  (void)g_application_run(application, argv.argc(), argv.argv());
  std::exit(0);
}

}  // namespace

// Set here, while the process has no other thread to race with.
Backend::Backend(int argc, char** argv) : args_(argv, argv + argc), environment_(EngineEnvironment::apply()) {}

Result<std::unique_ptr<App>> Backend::build(Builder builder, std::unique_ptr<AppContext> context) {
  if (!context) return fail(ErrorKind::Build, "no application context");
  const std::string identifier(context->identifier());
  if (!g_application_id_is_valid(identifier.c_str())) {
    return fail(ErrorKind::Build, "the identifier " + identifier + " is not a valid application id");
  }

  // One name for the program everywhere the desktop looks: the window's WM_CLASS (name and
  // class), its application id, the desktop entry and the themed icon.
  g_set_prgname(identifier.c_str());

  // The single-instance guard comes first: a second launch hands over without a display.
  // The environment goes along with a second launch for its launcher's startup id.
  GApplicationFlags flags = GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT);
  if (!builder.has(Registration::SingleInstance)) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
  auto application = adopt(g_application_new(identifier.c_str(), flags));
  register_single_instance(application.get());
  if (g_application_get_is_remote(application.get())) hand_over(application.get(), args_);

  ArgumentVector argv(args_);
  char** gtk_argv = argv.argv();
  if (!gtk_init_check(&argv.argc(), &gtk_argv)) {
    return fail(ErrorKind::Environment,
                "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY names a usable one");
  }
  gdk_set_program_class(identifier.c_str());
  // Classic scrollbars, as the engine shows them on Windows: without compositing, the overlay
  // scrollbars' fade after every load and scroll repaints the whole view for ~3 s at full rate.
  g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);

  // One web engine, shared by every view.
  auto engine = WebEngine::create(*context);
  if (!engine) return std::unexpected(engine.error());

  return std::make_unique<GtkApp>(std::move(builder), std::move(context), args_, std::move(application),
                                  std::move(*engine), environment_);
}

}  // namespace velkora::platform::gtk
