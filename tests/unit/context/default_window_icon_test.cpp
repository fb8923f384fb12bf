/*
 * Checks the window icon's pixels held in the program and the icon files checked in for the
 * bundle. Points of the 512 by 512 image are sampled for shape and colour, the checked-in files
 * are compared byte for byte with generated ones, and then they are decoded and held against the
 * pixels in memory. The decoding tests run pngcheck and icns2png through the shell, so both tools
 * must be on the search path.
 */
#include "context/default_window_icon.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "png_reader.hpp"

namespace tembrel::context {
namespace {

namespace fs = std::filesystem;
using testing::read_rgba_png;

const std::string kCommittedPng = std::string(TEMBREL_SOURCE_DIR) + "/context/icons/icon.png";
const std::string kCommittedIcns = std::string(TEMBREL_SOURCE_DIR) + "/context/icons/icon.icns";

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel pixel_at(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  // Rows are stored one after another with four bytes to a pixel: at width 512, pixel (1, 2)
  // starts at byte (2 * 512 + 1) * 4 = 4100. Nothing checks the range, so callers must keep x and
  // y inside the image.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const std::string& command) {
  // The command goes through the shell, which is why callers put paths in single quotes. The
  // tools' output is discarded, and callers only test the status for zero.
  return std::system((command + " >/dev/null 2>&1").c_str());
}

TEST(DefaultWindowIcon, Is512SquareRgba) {
  const DefaultWindowIcon icon = default_window_icon();
  EXPECT_EQ(icon.width, 512u);
  EXPECT_EQ(icon.height, 512u);
  // 512 * 512 pixels at four bytes each.
  EXPECT_EQ(icon.rgba.size(), 1'048'576u);
}

TEST(DefaultWindowIcon, RoundedSquareWithGradientAndWhiteEmblem) {
  const DefaultWindowIcon icon = default_window_icon();
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return pixel_at(icon.rgba, icon.width, x, y); };
  for (auto [x, y] : {std::pair{0u, 0u}, {511u, 0u}, {0u, 511u}, {511u, 511u}})
    EXPECT_EQ(at(x, y).a, 0) << x << "," << y;
  // The square fills the canvas: its straight edges are opaque up to the border.
  for (auto [x, y] : {std::pair{0u, 256u}, {511u, 256u}, {256u, 0u}, {256u, 511u}})
    EXPECT_EQ(at(x, y).a, 255) << x << "," << y;

  const Pixel centre = at(256, 256);
  EXPECT_EQ(centre.a, 255);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.b, 255);

  // Blue at the top left, violet at the bottom right.
  const Pixel top_left = at(120, 20), bottom_right = at(480, 400);
  // The colours are held to differences, not exact values, which leaves room for small changes to
  // the gradient. The bytes are promoted to int before the addition, so adding 100 cannot wrap at
  // 255.
  EXPECT_GT(top_left.b, top_left.r + 100);
  EXPECT_GT(bottom_right.r, top_left.r + 60);
  EXPECT_GT(bottom_right.b, bottom_right.g + 100);

  // Partly transparent pixels lie only along the curved corners, and there are some.
  std::size_t partial = 0;
  for (std::uint32_t y = 0; y < 512; ++y)
    for (std::uint32_t x = 0; x < 512; ++x) {
      const std::uint8_t a = at(x, y).a;
      if (a == 0 || a == 255) continue;
      ++partial;
      // Both coordinates must lie within 128 pixels of a border, and 384 is 512 - 128. A partly
      // transparent pixel at (100, 5) passes, while one at (130, 5) fails.
      const bool near_corner = (x < 128 || x >= 384) && (y < 128 || y >= 384);
      EXPECT_TRUE(near_corner) << x << "," << y;
    }
  // Without this, an image with hard-edged corners would pass the loop with no partial pixel at
  // all.
  EXPECT_GT(partial, 200u);
}

TEST(BundleIcons, CheckedInIconsAreTheGeneratorsCurrentOutput) {
  // Compares whole files, so a change in how the generator encodes them fails even when the pixels
  // stay the same.
  EXPECT_EQ(read_file(kCommittedPng), read_file(TEMBREL_GENERATED_ICON_PNG))
      << "run: cmake --build <build> --target tembrel_refresh_bundle_icons";
  EXPECT_EQ(read_file(kCommittedIcns), read_file(TEMBREL_GENERATED_ICON_ICNS))
      << "run: cmake --build <build> --target tembrel_refresh_bundle_icons";
}

TEST(BundleIcons, PngReadsBackAsTheWindowIconsPixels) {
  EXPECT_EQ(run("pngcheck -q '" + kCommittedPng + "'"), 0);
  const auto png = read_rgba_png(kCommittedPng);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 512u);
  EXPECT_EQ(png->height, 512u);
  const DefaultWindowIcon icon = default_window_icon();
  EXPECT_TRUE(std::ranges::equal(png->rgba, icon.rgba));
}

TEST(BundleIcons, IcnsReadsBackInEverySize) {
  const fs::path out = fs::path(::testing::TempDir()) / "tembrel-icns-readback";
  // Clears what an earlier run left behind, so that an old PNG cannot stand in for one that
  // icns2png failed to write.
  fs::remove_all(out);
  fs::create_directories(out);
  ASSERT_EQ(run("icns2png -x -o '" + out.string() + "' '" + kCommittedIcns + "'"), 0);

  for (std::uint32_t size : {16u, 32u, 128u, 256u, 512u}) {
    SCOPED_TRACE(size);
    // For size 16 this is icon_16x16x32.png, the name icns2png gives the extracted image.
    const fs::path file = out / ("icon_" + std::to_string(size) + "x" + std::to_string(size) + "x32.png");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(run("pngcheck -q '" + file.string() + "'"), 0);
    const auto png = read_rgba_png(file.string());
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, size);
    ASSERT_EQ(png->height, size);
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return pixel_at(png->rgba, size, x, y); };
    EXPECT_EQ(at(0, 0).a, 0);
    EXPECT_EQ(at(size / 2, size / 2).a, 255);
    EXPECT_GT(at(size / 2, size / 2).g, 240);  // the white emblem
    // Scales with the image: (4, 0) at size 16 and (128, 16) at size 512, near the top edge and
    // clear of the rounded corner.
    const Pixel inside_top_left = at(size / 4, size / 32);
    EXPECT_EQ(inside_top_left.a, 255);
    EXPECT_GT(inside_top_left.b, inside_top_left.r + 100);
    // Only this size has the same dimensions as the window icon, so only here can the pixels be
    // compared one to one.
    if (size == 512) {
      EXPECT_TRUE(std::ranges::equal(png->rgba, default_window_icon().rgba));
    }
  }
  fs::remove_all(out);
}

}  // namespace
}  // namespace tembrel::context
