#include "platform/gtk/web_engine.h"

#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/local_assets.h"

namespace velkora::platform::gtk {
namespace {

constexpr int kPrivateFolder = 0700;
constexpr int kPrivateFile = 0600;

// A folder of the web profile: <base>/<identifier>, private to the user. A folder that cannot
// be made (a read-only or full home) is the machine's fault, not the program's.
Result<std::string> profile_folder(const char* base, std::string_view identifier, std::string_view what) {
  GCharPtr path(g_build_filename(base, std::string(identifier).c_str(), nullptr));
  if (g_mkdir_with_parents(path.get(), kPrivateFolder) != 0) {
    const int error = errno;
    return fail(ErrorKind::Environment,
                "cannot create the " + std::string(what) + " folder " + path.get() + ": " + std::strerror(error));
  }
  // An existing folder keeps whatever mode it had; the profile holds the user's sessions.
  if (g_chmod(path.get(), kPrivateFolder) != 0) {
    const int error = errno;
    return fail(ErrorKind::Environment,
                "cannot make the " + std::string(what) + " folder " + path.get() + " private: " + std::strerror(error));
  }
  return std::string(path.get());
}

// A request that another site's page makes to the service (an image, a fetch, a frame, a form
// sent into a frame) carries none of the service's cookies; the service's own pages and frames
// and a top-level navigation to it still do. The engine's tracking prevention does that; the
// cookie manager's no-third-party policy (its default) still sent cookies without a SameSite
// attribute along.
void stop_third_party_cookies(WebKitWebsiteDataManager* data_manager) {
  webkit_website_data_manager_set_itp_enabled(data_manager, TRUE);
}

// Cookies kept in the profile's own SQLite file, so a sign-in outlives the run; session
// cookies still end with it. The file is made private before the engine opens it: SQLite
// gives its journal the same mode.
Status keep_cookies(WebKitWebsiteDataManager* data_manager, const std::string& folder) {
  GCharPtr path(g_build_filename(folder.c_str(), "cookies.sqlite", nullptr));
  const int file = g_open(path.get(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFile);
  if (file < 0 || fchmod(file, kPrivateFile) != 0) {
    const int error = errno;
    if (file >= 0) close(file);
    return fail(ErrorKind::Environment,
                std::string("cannot make the cookie file ") + path.get() + " private: " + std::strerror(error));
  }
  close(file);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager), path.get(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return {};
}

void answer(const AssetProvider& assets, WebKitURISchemeRequest* request) {
  LocalResponse response = answer_local_request(assets, webkit_uri_scheme_request_get_uri(request));
  const gsize length = response.body.size();
  Owned<GBytes, g_bytes_unref> bytes(g_bytes_new(response.body.data(), length));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto reply = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(reply.get(), response.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

Result<std::unique_ptr<WebEngine>> WebEngine::create(const AppContext& app_context) {
  auto folder = profile_folder(g_get_user_data_dir(), app_context.identifier(), "web profile");
  if (!folder) return std::unexpected(folder.error());
  auto cache = profile_folder(g_get_user_cache_dir(), app_context.identifier(), "web cache");
  if (!cache) return std::unexpected(cache.error());

  std::unique_ptr<WebEngine> engine(new WebEngine(app_context.assets()));
  engine->data_manager_ = adopt(webkit_website_data_manager_new("base-data-directory", folder->c_str(),
                                                                "base-cache-directory", cache->c_str(), nullptr));
  if (auto kept = keep_cookies(engine->data_manager_.get(), *folder); !kept) return std::unexpected(kept.error());
  engine->context_ = adopt(webkit_web_context_new_with_website_data_manager(engine->data_manager_.get()));
  // Saved links are sites the user picked, not sites the program can vouch for: every web
  // process runs in the engine's sandbox (namespaces of its own, a seccomp filter, only the
  // engine's own paths). It must be on before the first web process starts.
  webkit_web_context_set_sandbox_enabled(engine->context_.get(), TRUE);
  stop_third_party_cookies(engine->data_manager_.get());
  engine->settings_ = adopt(webkit_settings_new());
  // Compositing off: on machines without a GPU (software GL) a window with two views
  // reaches its first page load in ~370 ms and ~228 MiB PSS instead of ~780 ms and
  // ~374 MiB, and the overlay-scrollbar fade no longer burns several cores after load.
  webkit_settings_set_hardware_acceleration_policy(engine->settings_.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  engine->register_local_origin();

  WebEngine* self = engine.get();
  engine->download_started_ = connect_signal<void(WebKitWebContext*, WebKitDownload*)>(
      engine->context_.get(), "download-started", [self](WebKitWebContext*, WebKitDownload* download) {
        if (self->router_) self->router_(download);
      });
  return engine;
}

void WebEngine::register_local_origin() {
  const std::string scheme(kLocalScheme);
  CCallback<void(WebKitURISchemeRequest*)> handler = make_callback<void(WebKitURISchemeRequest*)>(
      [&assets = assets_](WebKitURISchemeRequest* request) { answer(assets, request); });
  webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), handler.function, handler.data,
                                         handler.destroy);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context_.get()),
                                                        scheme.c_str());
}

}  // namespace velkora::platform::gtk
