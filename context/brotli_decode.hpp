#pragma once
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tembrel::context {

// Decodes a complete Brotli stream. Truncated or corrupt input, or bytes after the end of the
// stream, give an error text instead of a partial page.
std::expected<std::string, std::string> brotli_decompress(std::span<const std::uint8_t> compressed);

}  // namespace tembrel::context
