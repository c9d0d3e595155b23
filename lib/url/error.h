#pragma once

namespace velkora::url {

// The URL Standard has a single kind of failure; validation errors are not reported.
enum class ParseError { Failure };

}  // namespace velkora::url
