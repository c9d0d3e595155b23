// Prints what a Windows executable says about itself: the default window icon the
// loader gives, the version record and the application manifest. One "key: value"
// line each; the test driver on the Linux side compares them.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/win32/default_window_icon.h"

namespace {

std::string hex(const void* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

void print_icon() {
  std::optional<velkora::context::Icon> icon = velkora::context::win32::load_default_window_icon();
  if (!icon) {
    std::printf("icon: none\n");
    return;
  }
  std::printf("icon: %ux%u\n", static_cast<unsigned>(icon->width), static_cast<unsigned>(icon->height));
  std::printf("icon-rgba: %s\n", hex(icon->rgba.data(), icon->rgba.size()).c_str());
}

std::wstring own_path() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path;
}

std::string version_numbers(DWORD high, DWORD low) {
  char text[64];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{HIWORD(high)}, unsigned{LOWORD(high)}, unsigned{HIWORD(low)},
                unsigned{LOWORD(low)});
  return text;
}

void print_version_record() {
  const std::wstring path = own_path();
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  std::vector<std::uint8_t> record(size);
  if (size == 0 || GetFileVersionInfoW(path.c_str(), 0, size, record.data()) == FALSE) {
    std::printf("version: none\n");
    return;
  }

  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(record.data(), L"\\", &value, &length) != FALSE && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::printf("file-version: %s\n", version_numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
    std::printf("product-version: %s\n", version_numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
  }

  struct Translation {
    WORD language;
    WORD code_page;
  };
  if (VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", &value, &length) == FALSE) return;
  const auto* translations = static_cast<const Translation*>(value);
  const std::size_t count = length / sizeof(Translation);
  for (std::size_t i = 0; i < count; ++i) {
    std::printf("translation: %04x/%04x\n", translations[i].language, translations[i].code_page);
  }

  static constexpr const wchar_t* kNames[] = {L"CompanyName",    L"FileDescription", L"FileVersion",
                                              L"LegalCopyright", L"ProductName",     L"ProductVersion"};
  for (std::size_t i = 0; i < count; ++i) {
    for (const wchar_t* name : kNames) {
      wchar_t query[96];
      std::swprintf(query, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translations[i].language, translations[i].code_page,
                    name);
      if (VerQueryValueW(record.data(), query, &value, &length) == FALSE) continue;
      std::wstring_view text(static_cast<const wchar_t*>(value), length);
      if (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
      std::printf("string %s: %s\n", utf8(name).c_str(), utf8(text).c_str());
    }
  }
}

BOOL CALLBACK print_manifest(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR) {
  HRSRC resource = FindResourceW(module, name, type);
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return TRUE;
  const unsigned id = IS_INTRESOURCE(name) ? static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)) : 0;
  std::printf("manifest %u: %s\n", id, hex(data, SizeofResource(module, resource)).c_str());
  return TRUE;
}

}  // namespace

int main() {
  print_icon();
  print_version_record();
  EnumResourceNamesW(nullptr, RT_MANIFEST, print_manifest, 0);
  std::fflush(stdout);
  return 0;
}
