/*
 * Decodes a PNG file into plain RGBA bytes in three steps: it walks the chunks, inflates the
 * joined image data, then undoes the row filters. The header chunk supplies the size that fixes
 * how many bytes the inflated data must have. A file that fails a check on the way gives nullopt,
 * never a partial image.
 */
#include "png_reader.hpp"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tembrel::context::testing {
namespace {

// The first byte is the highest: 00 00 01 00 reads as 256.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a=10, b=20, c=15 the
// estimate is 15, so c wins.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

std::optional<PngImage> read_rgba_png(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty and fails the size check below.
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(std::begin(signature), std::end(signature), file.begin()))
    return std::nullopt;

  PngImage image;
  std::vector<std::uint8_t> idat;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = be32(&file[at]);
    if (at + 12 + length > file.size()) return std::nullopt;
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      // 8-bit RGBA, deflate, standard filters, no interlace.
      if (length != 13 || data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      image.width = be32(data);
      image.height = be32(data + 4);
    } else if (type == "IDAT") {
      // The compressed stream may be split over several chunks, so the pieces are joined in file
      // order before inflating.
      idat.insert(idat.end(), data, data + length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  // Each row carries one filter byte before its pixels: 2 by 3 pixels need (8 + 1) * 3 = 27 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * image.height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  if (raw.empty() ||
      uncompress(raw.data(), &raw_size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
      raw_size != raw.size())
    return std::nullopt;

  image.rgba.resize(stride * image.height);
  for (std::size_t row = 0; row < image.height; ++row) {
    const std::uint8_t filter = raw[row * (stride + 1)];
    const std::uint8_t* src = &raw[row * (stride + 1) + 1];
    std::uint8_t* out = &image.rgba[row * stride];
    const std::uint8_t* up = row > 0 ? out - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours are taken from finished output, one pixel (4 bytes) left and one row up;
      // outside the image they count as 0.
      const int a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = (up && i >= 4) ? up[i - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = paeth(a, b, c);
          break;
        default:
          return std::nullopt;
      }
      // The sum wraps at 256, so 250 + 10 gives 4.
      out[i] = static_cast<std::uint8_t>(src[i] + predicted);
    }
  }
  return image;
}

}  // namespace tembrel::context::testing
