#include "context/asset_provider.h"

#include <algorithm>
#include <memory>

#include <brotli/decode.h>

namespace velkora::context {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

// Decodes one complete stream; a damaged, truncated or over-long stream gives nothing.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stored) {
  constexpr std::size_t kChunk = 16 * 1024;
  const Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> plain;
  const std::uint8_t* next_in = stored.data();
  std::size_t available_in = stored.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    const std::size_t used = plain.size();
    plain.resize(used + kChunk);
    std::uint8_t* next_out = plain.data() + used;
    std::size_t available_out = kChunk;
    result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    plain.resize(used + kChunk - available_out);
  }
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace

AssetProvider::AssetProvider(AssetTable table) : table_(std::move(table)) {}

std::optional<std::vector<std::uint8_t>> AssetProvider::get(std::string_view key) const {
  const auto entry = std::ranges::find(table_.entries, key, &AssetEntry::key);
  if (entry == table_.entries.end()) {
    return std::nullopt;
  }
  return decompress(entry->stored);
}

std::vector<std::pair<std::string, std::span<const std::uint8_t>>> AssetProvider::list() const {
  std::vector<std::pair<std::string, std::span<const std::uint8_t>>> entries;
  entries.reserve(table_.entries.size());
  for (const AssetEntry& entry : table_.entries) {
    entries.emplace_back(entry.key, entry.stored);
  }
  return entries;
}

std::vector<std::string> AssetProvider::csp_hashes(std::string_view key) const {
  std::vector<std::string> hashes = table_.global_hashes;
  if (const auto page = table_.page_hashes.find(key); page != table_.page_hashes.end()) {
    hashes.insert(hashes.end(), page->second.begin(), page->second.end());
  }
  return hashes;
}

}  // namespace velkora::context
