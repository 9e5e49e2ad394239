#pragma once

#include <string>
#include <string_view>

namespace engine {

/// JNI's string functions speak "modified UTF-8": NUL as C0 80 and characters beyond U+FFFF as
/// two 3-byte surrogates. Standard UTF-8 handed to them unconverted loses such characters.

/// Standard UTF-8 to modified UTF-8; each byte that starts no valid sequence becomes U+FFFD.
std::string toModifiedUtf8(std::string_view utf8);
/// Modified UTF-8 (as GetStringUTFChars gives it) back to standard UTF-8; a lone surrogate becomes U+FFFD.
std::string fromModifiedUtf8(std::string_view modified);

}  // namespace engine
