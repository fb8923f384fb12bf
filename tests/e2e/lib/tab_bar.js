'use strict';
// Where the tab bar draws its parts, in the window's client area. The window draws its own frame,
// as wide on every side (none while maximised); inside it the bar is the top 40 pixels. Tabs are
// 200 wide while they fit, 2 apart, after the 78-pixel room for the window buttons; the 26-pixel
// new-tab button follows the strip.

const BAR_HEIGHT = 40;
const LIGHTS = 78;
const TAB_WIDTH = 200;
const TAB_GAP = 2;
// The middles of the three 22-pixel window buttons, 2 apart and centred in the room.
const BUTTONS = { close: 15, minimise: 39, maximise: 63 };

// `window` is the client area's geometry, `consoleSize` a console page's {width, height}: the
// view below the bar. Positions are in the client area.
function layout(window, consoleSize) {
  const frame = (window.width - consoleSize.width) / 2;
  const top = window.height - frame - consoleSize.height - BAR_HEIGHT;
  const left = frame;
  return {
    frame,
    top,
    left,
    // The middle of the i-th tab (from 0), a little below its text.
    tab: (i) => ({ x: left + LIGHTS + i * (TAB_WIDTH + TAB_GAP) + TAB_WIDTH / 2, y: top + 24 }),
    newTab: (tabCount) => ({ x: left + LIGHTS + tabCount * (TAB_WIDTH + TAB_GAP) - TAB_GAP + 4 + 2 + 13, y: top + 21 }),
    button: (name) => ({ x: left + BUTTONS[name], y: top + BAR_HEIGHT / 2 }),
    // The bar's bottom edge, where the loading line runs.
    loadingLine: (x) => ({ x: left + x, y: top + BAR_HEIGHT - 1 }),
    // Page coordinates of a console page to client coordinates.
    page: (x, y) => ({ x: left + x, y: top + BAR_HEIGHT + y }),
    // The client area that gives the window's content this size.
    windowSize: (width, height) => [width + 2 * frame, height + 2 * frame],
  };
}

// Light colours of the bar (see ui/chrome.html).
const COLOURS = {
  barBackground: [0xf6, 0xf6, 0xf7],
  activeTab: [0xff, 0xff, 0xff],
  barLine: [0xd8, 0xd8, 0xdc],
};

function near(pixel, colour, tolerance = 6) {
  return pixel.every((value, i) => Math.abs(value - colour[i]) <= tolerance);
}

module.exports = { layout, COLOURS, near, BAR_HEIGHT };
