/*
 * Builds a top-level GtkWindow around a GtkLayout, carrying the program's icons and application
 * id, and reports close, resize, move, scale and focus to the services' window-event handler.
 * Public methods hop to the main thread through MainThread::run; child views are created there,
 * kept in children_, and removed by their own close callback. Signal handlers hold weak pointers,
 * so a handler firing on a destroyed window does nothing.
 */
#include "platform/gtk/top_window.h"

#include <algorithm>
#include <string>

#include "platform/app_handle.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/user_activation.h"
#include "platform/gtk/x11_identity.h"

namespace velkora::platform::gtk {
namespace {

// Rejects a zero dimension or a byte count other than width × height × 4, e.g. 16×16 needs 1024
// bytes; the bytes are copied into a GBytes so the pixbuf does not depend on the image's lifetime.
GObjectPtr<GdkPixbuf> pixbuf_from(const Image& image) {
  constexpr int kBitsPerSample = 8;
  constexpr int kChannels = 4;
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * kChannels) {
    return nullptr;
  }
  Owned<GBytes, g_bytes_unref> bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
  return adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, kBitsPerSample,
                                         static_cast<int>(image.width), static_cast<int>(image.height),
                                         static_cast<int>(image.width) * kChannels));
}

// Every size of the program icon where there are several, else the default window icon.
void set_icons(GtkWindow* window, const AppContext& context) {
  // The list holds raw pointers, so the pixbufs vector keeps each one alive until the window has
  // taken its own references.
  GList* list = nullptr;
  std::vector<GObjectPtr<GdkPixbuf>> pixbufs;
  for (const Image& icon : context.window_icons()) {
    if (auto pixbuf = pixbuf_from(icon)) {
      list = g_list_append(list, pixbuf.get());
      pixbufs.push_back(std::move(pixbuf));
    }
  }
  if (list) {
    gtk_window_set_icon_list(window, list);  // takes its own references
    g_list_free(list);
  } else if (const auto& icon = context.default_window_icon()) {
    if (auto pixbuf = pixbuf_from(*icon)) gtk_window_set_icon(window, pixbuf.get());
  }
}

}  // namespace

std::shared_ptr<TopWindow> TopWindow::create(const Services& services, WindowDescription description,
                                             const AppContext& context) {
  auto window = std::make_shared<TopWindow>(services, std::move(description));
  window->build(context);
  return window;
}

TopWindow::TopWindow(const Services& services, WindowDescription description)
    : services_(services), description_(std::move(description)) {}

// Off the main thread, the signal connections, children and window reference are moved into a
// main-thread task, so GTK objects are released there; on the main thread the members are
// destroyed in place.
TopWindow::~TopWindow() {
  if (!services_.main.is_current()) {
    services_.main.post(
        [signals = std::move(signals_), children = std::move(children_), window = std::move(window_)]() mutable {
          // Disconnecting first keeps the window's handlers from running while the children are
          // torn down; the window reference goes when the task itself is destroyed.
          signals.clear();
          children.clear();
        });
  }
}

void TopWindow::build(const AppContext& context) {
  window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = GTK_WINDOW(window_.get());
  gtk_window_set_title(window, description_.title.c_str());
  gtk_window_set_default_size(window, pixels(description_.inner_size.width), pixels(description_.inner_size.height));
  GdkGeometry geometry{};
  geometry.min_width = pixels(description_.min_inner_size.width);
  geometry.min_height = pixels(description_.min_inner_size.height);
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  set_icons(window, context);
  // Runs on realize, when the widget has its native window; the id is copied into the handler so
  // it outlives the context.
  signals_.push_back(connect_signal<void(GtkWidget*)>(
      window_.get(), "realize", [application_id = std::string(context.identifier())](GtkWidget* widget) {
        set_x11_application_id(widget, application_id.c_str());
      }));
  layout_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), layout_);
  gtk_widget_show(layout_);
  connect_signals();
  // Shown last, after the handlers are connected, so events from the first showing are reported.
  if (description_.visible) gtk_widget_show(window_.get());
}

void TopWindow::connect_signals() {
  std::weak_ptr<TopWindow> weak = weak_from_this();
  signals_.push_back(connect_signal<gboolean(GtkWidget*, GdkEvent*)>(
      window_.get(), "delete-event", [weak](GtkWidget*, GdkEvent*) -> gboolean {
        auto self = weak.lock();
        if (!self) return FALSE;
        bool prevented = false;
        self->emit(WindowEventKind::CloseRequested, &prevented);
        // TRUE stops GTK's default handling, which would destroy the window, so a handler that
        // prevents the close keeps it open.
        return prevented ? TRUE : FALSE;
      }));
  signals_.push_back(connect_signal<gboolean(GtkWidget*, GdkEventConfigure*)>(
      window_.get(), "configure-event", [weak](GtkWidget*, GdkEventConfigure* event) -> gboolean {
        auto self = weak.lock();
        if (!self) return FALSE;
        const std::pair size{event->width, event->height};
        const std::pair position{event->x, event->y};
        // Configure events come for many reasons; comparing with the last seen values reports only
        // real changes, and the first event reports both, since the optionals start empty.
        if (self->last_size_ != size) {
          self->last_size_ = size;
          self->emit(WindowEventKind::Resized);
        }
        if (self->last_position_ != position) {
          self->last_position_ = position;
          self->emit(WindowEventKind::Moved);
        }
        // FALSE lets GTK go on handling the event.
        return FALSE;
      }));
  signals_.push_back(connect_signal<void(GtkWidget*, GParamSpec*)>(window_.get(), "notify::scale-factor",
                                                                   [weak](GtkWidget*, GParamSpec*) {
                                                                     if (auto self = weak.lock())
                                                                       self->emit(WindowEventKind::ScaleFactorChanged);
                                                                   }));
  signals_.push_back(connect_signal<gboolean(GtkWidget*, GdkEvent*)>(window_.get(), "focus-in-event",
                                                                     [weak](GtkWidget*, GdkEvent*) -> gboolean {
                                                                       if (auto self = weak.lock())
                                                                         self->emit(WindowEventKind::Focused);
                                                                       return FALSE;
                                                                     }));
}

// close_prevented is read back only for close requests; other kinds pass null.
void TopWindow::emit(WindowEventKind kind, bool* close_prevented) {
  WindowEvent event(kind);
  if (services_.on_window_event) services_.on_window_event(services_.app, *this, event);
  if (close_prevented) *close_prevented = event.close_prevented();
}

Result<PhysicalSize> TopWindow::inner_size() const {
  return services_.main.run([this]() -> Result<PhysicalSize> {
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(window_.get()), &width, &height);
    const int scale = gtk_widget_get_scale_factor(window_.get());
    // Logical size times the scale factor, e.g. 800×600 at scale 2 gives 1600×1200; negative
    // products clamp to 0.
    return PhysicalSize{static_cast<std::uint32_t>(std::max(0, width * scale)),
                        static_cast<std::uint32_t>(std::max(0, height * scale))};
  });
}

Result<double> TopWindow::scale_factor() const {
  return services_.main.run(
      [this]() -> Result<double> { return static_cast<double>(gtk_widget_get_scale_factor(window_.get())); });
}

Status TopWindow::show() {
  return services_.main.run([this]() -> Status {
    gtk_widget_show(window_.get());
    return {};
  });
}

Status TopWindow::hide() {
  return services_.main.run([this]() -> Status {
    gtk_widget_hide(window_.get());
    return {};
  });
}

Status TopWindow::set_focus() {
  return services_.main.run([this]() -> Status {
    services_.activation.present(GTK_WINDOW(window_.get()));
    return {};
  });
}

Status TopWindow::unminimize() {
  return services_.main.run([this]() -> Status {
    gtk_window_deiconify(GTK_WINDOW(window_.get()));
    return {};
  });
}

std::vector<std::shared_ptr<Webview>> TopWindow::webviews() const {
  return services_.main.run(
      [this] { return std::vector<std::shared_ptr<Webview>>(children_.begin(), children_.end()); });
}

Result<std::shared_ptr<Webview>> TopWindow::add_child(ViewDescription description, LogicalPosition position,
                                                      LogicalSize size) {
  return services_.main.run([&]() -> Result<std::shared_ptr<Webview>> {
    // A label names one view at a time; it is free again once that view is closed.
    if (services_.app.webview(description.label)) {
      return fail(ErrorKind::Webview, "a view labelled " + description.label + " already exists");
    }
    std::weak_ptr<TopWindow> weak = weak_from_this();
    // Removes the closed view by pointer identity; the weak pointer keeps a view's callback from
    // holding its window alive.
    auto on_closed = [weak](ChildView& closed) {
      if (auto self = weak.lock()) {
        std::erase_if(self->children_, [&closed](const auto& child) { return child.get() == &closed; });
      }
    };
    // The view is placed in this window's layout at the given position and size, attributed to
    // this window's label.
    auto view = ChildView::create(services_, description_.label, std::move(description), GTK_LAYOUT(layout_), position,
                                  size, std::move(on_closed));
    if (!view) return std::unexpected(view.error());
    children_.push_back(*view);
    return std::shared_ptr<Webview>(*view);
  });
}

// Main thread only; a window with no title gives an empty string.
std::string TopWindow::title() const {
  const char* title = gtk_window_get_title(GTK_WINDOW(window_.get()));
  return title ? title : "";
}

// Linear search over the children; null when no child carries the label.
std::shared_ptr<ChildView> TopWindow::find_view(std::string_view label) const {
  auto found = std::ranges::find_if(children_, [label](const auto& child) { return child->label() == label; });
  return found == children_.end() ? nullptr : *found;
}

std::shared_ptr<ChildView> TopWindow::find_view(WebKitWebView* widget) const {
  auto found = std::ranges::find_if(children_, [widget](const auto& child) { return child->widget() == widget; });
  return found == children_.end() ? nullptr : *found;
}

}  // namespace velkora::platform::gtk
