/*
 * Runs a streaming Brotli decoder over input that is wholly in memory, collecting the output
 * through a fixed chunk because the decoded size is not known beforehand.
 */
#include "context/brotli_decode.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>

namespace tembrel::context {

std::expected<std::string, std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::unexpected("cannot create a Brotli decoder");

  std::string out;
  std::array<std::uint8_t, 16384> chunk{};
  // The decoder advances these two itself, so they live outside the loop; the output pair is reset
  // on each round to reuse the chunk.
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  while (true) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                     &available_out, &next_out, nullptr);
    // Appended before the result is looked at, since the final successful round can carry output
    // too. With 384 bytes of room left, 16384 - 384 = 16000 are taken.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return std::unexpected("bytes after the end of the Brotli stream");
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // All input was offered from the first call, so a request for more means the stream stopped
      // early; empty input ends here as well.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return std::unexpected("truncated Brotli stream");
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::unexpected(std::string("corrupt Brotli stream: ") +
                               BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
  }
}

}  // namespace tembrel::context
