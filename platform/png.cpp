#include <png.h>

#include <cstring>
#include <memory>

#include "platform/image.h"

namespace velkora::platform {

namespace {

// libpng's simplified API keeps the decoder state in one struct; this frees it on every path.
struct PngImageGuard {
  png_image& image;
  ~PngImageGuard() { png_image_free(&image); }
};

}  // namespace

Result<Image> decode_png(std::span<const std::uint8_t> bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  PngImageGuard guard{image};

  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return fail(ErrorKind::Image, std::string("PNG header: ") + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  Image out;
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
    return fail(ErrorKind::Image, std::string("PNG data: ") + image.message);
  }
  return out;
}

}  // namespace velkora::platform
