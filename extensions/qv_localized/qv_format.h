#pragma once

#include <string>

namespace qv {

/// The argument types a printf format consumes, one letter each, in argument order ("i" int, "l" long,
/// "L" long long, "z" size, "d" double, "D" long double, "s" text, "w" wide text, "p" pointer).
/// False for a format that could write memory (%n) or that printf would not read safely: an unknown or
/// cut-off conversion, or mixed and gapped argument positions.
bool printfSignature(const std::string& format, std::string& signature);

}  // namespace qv
