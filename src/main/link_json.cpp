#include "src/main/link_json.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/json_args.h"
#include "platform/json_text.h"

namespace velkora::shell {

namespace {

using nlohmann::json;
using Complaint = std::unexpected<std::string>;

constexpr std::string_view kKey = "links";
constexpr std::string_view kCommand = "set_links";
constexpr std::string_view kRecord = "struct Link";
constexpr std::string_view kRecordArray = "struct Link with 7 elements";
constexpr std::size_t kRequiredElements = 6;
constexpr std::size_t kAllElements = 7;

std::string type_complaint(const json& value, std::string_view expected) {
  return "invalid type: " + platform::describe_json(value) + ", expected " + std::string(expected);
}

std::expected<std::int64_t, std::string> read_id(const json& value) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Complaint("invalid value: " + platform::describe_json(value) + ", expected i64");
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return Complaint(type_complaint(value, "i64"));
}

std::expected<std::string, std::string> read_text(const json& value) {
  if (!value.is_string()) return Complaint(type_complaint(value, "a string"));
  return value.get<std::string>();
}

std::expected<bool, std::string> read_flag(const json& value) {
  if (!value.is_boolean()) return Complaint(type_complaint(value, "a boolean"));
  return value.get<bool>();
}

// The keys in record order; the first six are required.
constexpr std::string_view kKeys[kAllElements] = {"id", "name", "url", "color", "letter", "open_in", "shared"};

template <class T>
std::expected<void, std::string> store(std::expected<T, std::string> value, T& field) {
  if (!value) return Complaint(value.error());
  field = std::move(*value);
  return {};
}

// Reads the field at `index` (record order) from its JSON value into the link.
std::expected<void, std::string> read_field(std::size_t index, const json& value, Link& link) {
  switch (index) {
    case 0:
      return store(read_id(value), link.id);
    case 1:
      return store(read_text(value), link.name);
    case 2:
      return store(read_text(value), link.url);
    case 3:
      return store(read_text(value), link.color);
    case 4:
      return store(read_text(value), link.letter);
    case 5:
      return store(read_text(value), link.open_in);
    default:
      return store(read_flag(value), link.shared);
  }
}

std::expected<Link, std::string> read_object_form(const json& record) {
  Link link;
  for (std::size_t i = 0; i < kAllElements; ++i) {
    auto found = record.find(kKeys[i]);
    if (found == record.end()) {
      if (i < kRequiredElements) return Complaint("missing field `" + std::string(kKeys[i]) + "`");
      continue;
    }
    if (auto status = read_field(i, *found, link); !status) return Complaint(status.error());
  }
  return link;
}

std::expected<Link, std::string> read_array_form(const json& record) {
  std::size_t length = record.size();
  if (length < kRequiredElements) {
    return Complaint("invalid length " + std::to_string(length) + ", expected " + std::string(kRecordArray));
  }
  if (length > kAllElements) {
    return Complaint("invalid length " + std::to_string(length) + ", expected fewer elements in array");
  }
  Link link;
  for (std::size_t i = 0; i < length; ++i) {
    if (auto status = read_field(i, record[i], link); !status) return Complaint(status.error());
  }
  return link;
}

std::expected<Link, std::string> read_link(const json& record) {
  if (record.is_object()) return read_object_form(record);
  if (record.is_array()) return read_array_form(record);
  return Complaint(type_complaint(record, kRecord));
}

// The complaint as the page's call is rejected with, naming the key and the command.
Complaint rejection(std::string_view complaint) { return Complaint(platform::invalid_arg(kKey, kCommand, complaint)); }

// The rail reads ids as the page's numbers, exact only up to 2^53; a larger one goes as its
// decimal text, which the rail uses as it stands.
std::string rail_id(std::int64_t id) {
  constexpr std::int64_t kExactInPage = (std::int64_t{1} << 53) - 1;
  const std::string digits = std::to_string(id);
  return id >= -kExactInPage && id <= kExactInPage ? digits : platform::json_string(digits);
}

}  // namespace

std::expected<std::vector<Link>, std::string> read_links(const json& args) {
  auto found = platform::find_arg(args, kKey, kCommand);
  if (!found) return Complaint(found.error());
  const json& records = **found;
  if (!records.is_array()) return rejection(type_complaint(records, "a sequence"));

  std::vector<Link> links;
  links.reserve(records.size());
  for (const json& record : records) {
    auto link = read_link(record);
    if (!link) return rejection(link.error());
    links.push_back(std::move(*link));
  }
  return links;
}

std::string write_links_json(const std::vector<Link>& links) {
  std::string out = "[";
  for (std::size_t i = 0; i < links.size(); ++i) {
    const Link& link = links[i];
    if (i > 0) out += ',';
    out += "{\"id\":" + rail_id(link.id);
    out += ",\"name\":" + platform::json_string(link.name);
    out += ",\"url\":" + platform::json_string(link.url);
    out += ",\"color\":" + platform::json_string(link.color);
    out += ",\"letter\":" + platform::json_string(link.letter);
    out += ",\"open_in\":" + platform::json_string(link.open_in);
    out += link.shared ? ",\"shared\":true}" : ",\"shared\":false}";
  }
  out += "]";
  return out;
}

}  // namespace velkora::shell
