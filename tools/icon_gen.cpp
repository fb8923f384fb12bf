// Build-time generator of the application icon: draws it at any size and writes
//   - a C++ source file defining `tembrel::context::default_window_icon()` with the 512 x 512
//     pixels as constant data,
//   - the bundle icons: a PNG (512 x 512) and an ICNS file (16 to 512 pixels),
//   - or, with --hicolor, the desktop's icon-theme files DIR/NxN/apps/NAME.png (16 to 512),
//     scaled down from the 512-pixel picture, so that every size shows the same pixels as the
//     bundle's PNG.
//
//   tembrel-icon PIXELS.cpp ICON.png ICON.icns
//   tembrel-icon --hicolor DIR NAME
//
// The picture: a rounded square filling the canvas, a diagonal gradient from blue (top left) to
// violet (bottom right), a large white "T" emblem in the middle; edges anti-aliased, fully
// transparent outside the rounded corners.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWindowIconSize = 512;

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "tembrel-icon: %s\n", message.c_str());
  std::exit(1);
}

struct Rgb {
  double r, g, b;
};
constexpr Rgb kBlue{30.0, 102.0, 245.0};
constexpr Rgb kViolet{132.0, 56.0, 232.0};

// Signed distance (negative inside) to a square of side `size` with corners of radius `radius`.
double rounded_square_distance(double x, double y, double size, double radius) {
  const double half = size / 2.0;
  const double qx = std::abs(x - half) - (half - radius);
  const double qy = std::abs(y - half) - (half - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Signed distance to a stroke of half-width `radius` from (ax, ay) to (bx, by), round ends.
double capsule_distance(double x, double y, double ax, double ay, double bx, double by, double radius) {
  const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy) - radius;
}

// A one-pixel ramp across the edge: the share of the pixel that lies inside.
double coverage(double distance) {
  return std::clamp(0.5 - distance, 0.0, 1.0);
}

std::uint8_t channel(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Unpremultiplied RGBA, rows top to bottom.
Bytes render_icon(std::uint32_t size) {
  const double s = size;
  const double corner = 0.225 * s;
  const double stroke = 0.072 * s;
  const double bar_y = 0.31 * s;
  Bytes rgba(static_cast<std::size_t>(size) * size * 4);
  for (std::uint32_t row = 0; row < size; ++row) {
    for (std::uint32_t col = 0; col < size; ++col) {
      const double x = col + 0.5, y = row + 0.5;
      const double alpha = coverage(rounded_square_distance(x, y, s, corner));
      const double t = (x + y) / (2.0 * s);
      const double glyph =
          coverage(std::min(capsule_distance(x, y, 0.29 * s, bar_y, 0.71 * s, bar_y, stroke),
                            capsule_distance(x, y, 0.5 * s, bar_y, 0.5 * s, 0.73 * s, stroke)));
      const auto mix = [&](double from, double to) {
        const double base = from + (to - from) * t;
        return base + (255.0 - base) * glyph;
      };
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * size + col) * 4];
      p[0] = channel(mix(kBlue.r, kViolet.r));
      p[1] = channel(mix(kBlue.g, kViolet.g));
      p[2] = channel(mix(kBlue.b, kViolet.b));
      p[3] = channel(alpha * 255.0);
    }
  }
  return rgba;
}

void put_u32_be(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_tag(Bytes& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

void png_chunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  put_tag(out, type);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32_be(out, static_cast<std::uint32_t>(crc));
}

Bytes encode_png(const Bytes& rgba, std::uint32_t size) {
  // The "Sub" filter turns the smooth gradient into small repeating differences.
  const std::size_t stride = static_cast<std::size_t>(size) * 4;
  Bytes filtered;
  filtered.reserve((stride + 1) * size);
  for (std::uint32_t row = 0; row < size; ++row) {
    filtered.push_back(1);
    const std::uint8_t* line = &rgba[row * stride];
    for (std::size_t i = 0; i < stride; ++i)
      filtered.push_back(static_cast<std::uint8_t>(line[i] - (i >= 4 ? line[i - 4] : 0)));
  }
  uLongf packed_size = compressBound(static_cast<uLong>(filtered.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, filtered.data(), static_cast<uLong>(filtered.size()), 9) != Z_OK)
    die("zlib compression failed");
  packed.resize(packed_size);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put_u32_be(header, size);
  put_u32_be(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
  png_chunk(png, "IHDR", header);
  png_chunk(png, "IDAT", packed);
  png_chunk(png, "IEND", {});
  return png;
}

// The run-length packing of the classic ICNS colour planes: a run of 3 to 130 equal bytes is
// (0x80 + n - 3, byte); up to 128 other bytes are (n - 1, bytes...).
void pack_plane(Bytes& out, const Bytes& plane) {
  std::size_t i = 0;
  while (i < plane.size()) {
    std::size_t run = 1;
    while (i + run < plane.size() && run < 130 && plane[i + run] == plane[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(0x80 + run - 3));
      out.push_back(plane[i]);
      i += run;
      continue;
    }
    std::size_t end = i;
    while (end < plane.size() && end - i < 128) {
      if (end + 2 < plane.size() && plane[end] == plane[end + 1] && plane[end] == plane[end + 2]) break;
      ++end;
    }
    out.push_back(static_cast<std::uint8_t>(end - i - 1));
    out.insert(out.end(), plane.begin() + static_cast<std::ptrdiff_t>(i),
               plane.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
}

void icns_element(Bytes& out, const char (&type)[5], const Bytes& data) {
  put_tag(out, type);
  put_u32_be(out, static_cast<std::uint32_t>(data.size() + 8));
  out.insert(out.end(), data.begin(), data.end());
}

// Up to 128 pixels as packed RGB planes with an 8-bit mask (what every reader knows), larger
// ones as PNG elements.
Bytes encode_icns() {
  Bytes body;
  const auto classic = [&](const char(&rgb_type)[5], const char(&mask_type)[5], std::uint32_t size,
                           std::size_t zero_prefix) {
    const Bytes rgba = render_icon(size);
    const std::size_t count = static_cast<std::size_t>(size) * size;
    Bytes packed(zero_prefix, 0), mask(count);
    for (int c = 0; c < 3; ++c) {
      Bytes plane(count);
      for (std::size_t i = 0; i < count; ++i) plane[i] = rgba[i * 4 + static_cast<std::size_t>(c)];
      pack_plane(packed, plane);
    }
    for (std::size_t i = 0; i < count; ++i) mask[i] = rgba[i * 4 + 3];
    icns_element(body, rgb_type, packed);
    icns_element(body, mask_type, mask);
  };
  classic("is32", "s8mk", 16, 0);
  classic("il32", "l8mk", 32, 0);
  classic("it32", "t8mk", 128, 4);  // the 128-pixel planes start with four zero bytes
  icns_element(body, "ic08", encode_png(render_icon(256), 256));
  icns_element(body, "ic09", encode_png(render_icon(kWindowIconSize), kWindowIconSize));

  Bytes icns;
  put_tag(icns, "icns");
  put_u32_be(icns, static_cast<std::uint32_t>(body.size() + 8));
  icns.insert(icns.end(), body.begin(), body.end());
  return icns;
}

// Area-weighted down-scaling: each target pixel is the average of the source area it covers,
// weighted by alpha so that transparent pixels lend the edge no colour of their own.
Bytes scale_down(const Bytes& rgba, std::uint32_t from, std::uint32_t to) {
  struct Tap {
    std::uint32_t index;
    double weight;
  };
  std::vector<std::vector<Tap>> taps(to);
  const double ratio = static_cast<double>(from) / to;
  for (std::uint32_t i = 0; i < to; ++i) {
    const double begin = i * ratio, end = (i + 1) * ratio;
    for (auto j = static_cast<std::uint32_t>(begin); j < from && j < end; ++j)
      taps[i].push_back({j, std::min<double>(j + 1, end) - std::max<double>(j, begin)});
  }
  Bytes out(static_cast<std::size_t>(to) * to * 4);
  for (std::uint32_t row = 0; row < to; ++row) {
    for (std::uint32_t col = 0; col < to; ++col) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (const Tap& y : taps[row]) {
        for (const Tap& x : taps[col]) {
          const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y.index) * from + x.index) * 4];
          const double w = y.weight * x.weight, a = p[3] * w;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
          sum[3] += a;
          area += w;
        }
      }
      std::uint8_t* q = &out[(static_cast<std::size_t>(row) * to + col) * 4];
      for (int c = 0; c < 3; ++c) q[c] = sum[3] > 0 ? channel(sum[c] / sum[3]) : 0;
      q[3] = channel(sum[3] / area);
    }
  }
  return out;
}

std::string pixels_source(const Bytes& rgba) {
  std::ostringstream out;
  out << "// Generated by tembrel-icon; do not edit.\n"
         "#include \"context/default_window_icon.hpp\"\n\nnamespace {\n\nconstexpr std::uint8_t kRgba["
      << rgba.size() << "] = {";
  for (std::size_t i = 0; i < rgba.size(); ++i)
    out << (i % 32 == 0 ? "\n" : "") << static_cast<unsigned>(rgba[i]) << ',';
  out << "\n};\n\n}  // namespace\n\nnamespace tembrel::context {\n\nDefaultWindowIcon default_window_icon() "
         "{\n"
         "  return DefaultWindowIcon{.rgba = kRgba, .width = "
      << kWindowIconSize << ", .height = " << kWindowIconSize
      << "};\n}\n\n}  // namespace tembrel::context\n";
  return out.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.flush()) die("cannot write " + path);
}

void write_file(const std::string& path, const Bytes& content) {
  write_file(path, std::string(content.begin(), content.end()));
}

void write_hicolor(const std::string& dir, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.front() == '.')
    die("bad icon name " + name);
  const Bytes rgba = render_icon(kWindowIconSize);
  for (const std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u, kWindowIconSize}) {
    const std::string side = std::to_string(size);
    const std::string apps = dir + "/" + side + "x" + side + "/apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    if (error) die("cannot create " + apps + ": " + error.message());
    const Bytes pixels = size == kWindowIconSize ? rgba : scale_down(rgba, kWindowIconSize, size);
    write_file(apps + "/" + name + ".png", encode_png(pixels, size));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--hicolor") {
    write_hicolor(argv[2], argv[3]);
    return 0;
  }
  if (argc != 4) die("usage: tembrel-icon PIXELS.cpp ICON.png ICON.icns | tembrel-icon --hicolor DIR NAME");
  const Bytes rgba = render_icon(kWindowIconSize);
  write_file(argv[1], pixels_source(rgba));
  write_file(argv[2], encode_png(rgba, kWindowIconSize));
  write_file(argv[3], encode_icns());
  return 0;
}
