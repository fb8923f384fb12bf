/*
 * Checks the plain functions behind the tray icon, with no icon, window or main loop involved. One
 * turns a GDK event type and button number into a tray event or nothing, one decides whether a
 * press opens the menu, and one turns RGBA bytes into a pixbuf or refuses them. The tables and
 * size checks mark the edges of what each function accepts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gtk_menus/status_icon.hpp"

namespace tembrel::platform::gtk_menus {
namespace {

TEST(TrayEventFromButton, MapsButtonsAndPressKinds) {
  using E = std::optional<TrayIconEvent>;
  // One row of the table; an empty expected value means that the event is to be ignored, as for a
  // triple press, button 8 or the pointer entering.
  struct Case {
    GdkEventType type;
    guint button;
    E expected;
  };
  const Case cases[] = {
      {GDK_BUTTON_PRESS, 1, TrayClick{MouseButton::Left, ButtonState::Down}},
      {GDK_BUTTON_RELEASE, 1, TrayClick{MouseButton::Left, ButtonState::Up}},
      {GDK_BUTTON_PRESS, 2, TrayClick{MouseButton::Middle, ButtonState::Down}},
      {GDK_BUTTON_RELEASE, 3, TrayClick{MouseButton::Right, ButtonState::Up}},
      {GDK_2BUTTON_PRESS, 1, TrayDoubleClick{MouseButton::Left}},
      {GDK_2BUTTON_PRESS, 3, TrayDoubleClick{MouseButton::Right}},
      {GDK_3BUTTON_PRESS, 1, std::nullopt},
      {GDK_BUTTON_PRESS, 8, std::nullopt},
      {GDK_ENTER_NOTIFY, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    const E got = tray_event_from_button(c.type, c.button);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.type << "/" << c.button;
    // Both sides are known to be equally empty or filled here, so an ignored event has nothing
    // left to compare.
    if (!got) continue;
    // The kinds must agree before the fields are read, because std::get on the expected value
    // throws if it holds the other kind.
    ASSERT_EQ(got->index(), c.expected->index());
    if (const auto* click = std::get_if<TrayClick>(&*got)) {
      EXPECT_EQ(click->button, std::get<TrayClick>(*c.expected).button);
      EXPECT_EQ(click->state, std::get<TrayClick>(*c.expected).state);
    } else {
      EXPECT_EQ(std::get<TrayDoubleClick>(*got).button, std::get<TrayDoubleClick>(*c.expected).button);
    }
  }
}

// Only a plain press can open the menu. GDK sends the ordinary presses of a double click as well
// as the double press, so letting the latter count would ask for the menu again.
TEST(OpensMenu, RightPressAlwaysLeftPressOnlyWhenAsked) {
  EXPECT_TRUE(opens_menu(GDK_BUTTON_PRESS, 3, false));
  EXPECT_TRUE(opens_menu(GDK_BUTTON_PRESS, 3, true));
  EXPECT_FALSE(opens_menu(GDK_BUTTON_PRESS, 1, false));
  EXPECT_TRUE(opens_menu(GDK_BUTTON_PRESS, 1, true));
  EXPECT_FALSE(opens_menu(GDK_BUTTON_RELEASE, 3, false));
  EXPECT_FALSE(opens_menu(GDK_BUTTON_RELEASE, 1, true));
  EXPECT_FALSE(opens_menu(GDK_2BUTTON_PRESS, 1, true));
  EXPECT_FALSE(opens_menu(GDK_BUTTON_PRESS, 2, true));
}

TEST(PixbufFromImage, CopiesThePixelsUnchanged) {
  // Two pixels across and four down: 8 bytes a row, 32 in all.
  std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0,  255, 0,  10, 20, 30, 40,
                                    1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12, 13, 14, 15, 16};
  const auto pixbuf = pixbuf_from_image(Image{rgba, 2, 4});
  ASSERT_TRUE(pixbuf) << pixbuf.error().message;
  GdkPixbuf* p = pixbuf->get();
  EXPECT_EQ(gdk_pixbuf_get_width(p), 2);
  EXPECT_EQ(gdk_pixbuf_get_height(p), 4);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(p));
  // A pixbuf may pad its rows, so its bytes are reached through its own stride, while the source
  // is packed at 8 bytes a row: row 1 starts at stride in the one and at 8 in the other.
  const int stride = gdk_pixbuf_get_rowstride(p);
  const guint8* pixels = gdk_pixbuf_read_pixels(p);
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(pixels[y * stride + i], rgba[std::size_t(y * 8 + i)]) << y << "," << i;
  // A copy: later changes to the source do not reach the icon.
  rgba[0] = 7;
  EXPECT_EQ(gdk_pixbuf_read_pixels(p)[0], 255);
}

TEST(PixbufFromImage, RefusesImagesWhoseSizeDoesNotFit) {
  const std::vector<std::uint8_t> rgba(16, 0);
  EXPECT_FALSE(pixbuf_from_image(Image{rgba, 0, 4}));
  EXPECT_FALSE(pixbuf_from_image(Image{rgba, 2, 0}));
  EXPECT_FALSE(pixbuf_from_image(Image{rgba, 2, 3}));  // 16 bytes are 4 pixels, not 6
  EXPECT_FALSE(pixbuf_from_image(Image{rgba, 1, 3}));  // nor 3
  // A single row would take 4 * 2^30 = 2^32 bytes, which is 0 in 32-bit arithmetic, so the refusal
  // must not depend on a product that can wrap.
  EXPECT_FALSE(pixbuf_from_image(Image{rgba, 0x40000000u, 0x40000000u}));
  // The counterpart to the refusals: 2 * 2 * 4 is exactly the 16 bytes given.
  EXPECT_TRUE(pixbuf_from_image(Image{rgba, 2, 2}));
}

}  // namespace
}  // namespace tembrel::platform::gtk_menus
