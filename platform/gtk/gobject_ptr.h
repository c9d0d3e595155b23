#pragma once

// The one set of owners for GLib references in this backend: every GObject, string,
// error and variant we hold, every signal handler we connect, and every C callback we
// hand a closure to goes through these.

#include <glib-object.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace velkora::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GVariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

// Any other C type that one function frees: Owned<GKeyFile, g_key_file_free>.
template <class T, auto Free>
struct FreeWith {
  void operator()(T* pointer) const { Free(pointer); }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<T, Free>>;

// One strong reference of a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// Takes over a reference the caller already owns (a "transfer full" result).
template <class T>
[[nodiscard]] GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Takes a reference of its own; a floating reference (a new widget) is sunk into it.
template <class T>
[[nodiscard]] GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr);
}

// A variant owned here; a floating one (fresh from a constructor) is sunk.
[[nodiscard]] inline GVariantPtr retain_variant(GVariant* variant) {
  return GVariantPtr(variant ? g_variant_ref_sink(variant) : nullptr);
}

// The text of a g_free'd string, or "" for none.
[[nodiscard]] inline std::string take_string(gchar* text) {
  GCharPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

// An error out-parameter: `g_call(..., error.out())`.
class ErrorSlot {
 public:
  GError** out() { return &raw_; }
  ~ErrorSlot() {
    if (raw_) g_error_free(raw_);
  }
  [[nodiscard]] explicit operator bool() const { return raw_ != nullptr; }
  [[nodiscard]] std::string message() const { return raw_ ? raw_->message : ""; }

 private:
  GError* raw_ = nullptr;
};

// A C callback that carries a C++ callable: `function` takes the closure as its last
// argument (GLib's user data), `data` is a heap copy of the callable and `destroy` frees it.
template <class Signature>
struct CCallback;

template <class R, class... Args>
struct CCallback<R(Args...)> {
  using Function = R (*)(Args..., gpointer);
  Function function;
  gpointer data;
  GDestroyNotify destroy;
};

namespace detail {
template <class F, class R, class... Args>
R call_closure(Args... args, gpointer data) {
  return (*static_cast<F*>(data))(args...);
}
template <class F>
void delete_closure(gpointer data) {
  delete static_cast<F*>(data);
}
template <class F>
void delete_closure_notify(gpointer data, GClosure*) {
  delete static_cast<F*>(data);
}
}  // namespace detail

// The trampoline: wraps `callable` for a C API whose callback has the signature
// `Signature` followed by the user-data pointer.
template <class Signature, class F>
[[nodiscard]] CCallback<Signature> make_callback(F&& callable);

template <class R, class... Args, class F>
CCallback<R(Args...)> make_callback_impl(F&& callable, R (*)(Args...)) {
  using Closure = std::decay_t<F>;
  return {&detail::call_closure<Closure, R, Args...>, new Closure(std::forward<F>(callable)),
          &detail::delete_closure<Closure>};
}

template <class Signature, class F>
CCallback<Signature> make_callback(F&& callable) {
  return make_callback_impl(std::forward<F>(callable), static_cast<Signature*>(nullptr));
}

// A connected signal handler, disconnected when this goes away (or earlier, by `disconnect`).
// It does not keep the instance alive: an instance that is finalized first simply has no
// handler left to disconnect.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong handler_id) : weak_(std::make_unique<GWeakRef>()), id_(handler_id) {
    g_weak_ref_init(weak_.get(), instance);
  }
  SignalConnection(SignalConnection&&) noexcept = default;
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      weak_ = std::move(other.weak_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (!weak_) return;
    if (gpointer instance = g_weak_ref_get(weak_.get())) {
      if (id_ != 0 && g_signal_handler_is_connected(instance, id_)) g_signal_handler_disconnect(instance, id_);
      g_object_unref(instance);
    }
    g_weak_ref_clear(weak_.get());
    weak_.reset();
    id_ = 0;
  }

 private:
  std::unique_ptr<GWeakRef> weak_;
  gulong id_ = 0;
};

// Owns one release action of a C API that hands out ids (bus names, exported objects,
// sources): the action runs once, when this goes away.
class Cleanup {
 public:
  Cleanup() = default;
  explicit Cleanup(std::move_only_function<void()> release) : release_(std::move(release)) {}
  Cleanup(Cleanup&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
  Cleanup& operator=(Cleanup&& other) noexcept {
    if (this != &other) {
      reset();
      release_ = std::exchange(other.release_, nullptr);
    }
    return *this;
  }
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;
  ~Cleanup() { reset(); }

  void reset() {
    if (auto release = std::exchange(release_, nullptr)) release();
  }

 private:
  std::move_only_function<void()> release_;
};

// Connects `handler` to `signal` of `instance`. `Signature` is the signal's C signature
// without the trailing user data, e.g. gboolean(GtkWidget*, GdkEvent*).
template <class Signature, class F>
[[nodiscard]] SignalConnection connect_signal(gpointer instance, const char* signal, F&& handler,
                                              GConnectFlags flags = GConnectFlags(0)) {
  using Closure = std::decay_t<F>;
  CCallback<Signature> callback = make_callback<Signature>(std::forward<F>(handler));
  gulong id = g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(callback.function), callback.data,
                                    &detail::delete_closure_notify<Closure>, flags);
  return SignalConnection(instance, id);
}

}  // namespace velkora::platform::gtk
