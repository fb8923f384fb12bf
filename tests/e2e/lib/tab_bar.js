'use strict';
// Where the tab bar draws its parts, in the window's client area. The bar is the top 40 pixels
// of the area below the menu bar; tabs are 200 wide while they fit, 2 apart, after the 78-pixel
// room for the window buttons; the 26-pixel new-tab button follows the strip.

const BAR_HEIGHT = 40;
const LIGHTS = 78;
const TAB_WIDTH = 200;
const TAB_GAP = 2;

// `consoleHeight` is a console page's innerHeight: what is left below the bar.
function layout(clientHeight, consoleHeight) {
  const top = clientHeight - consoleHeight - BAR_HEIGHT;
  return {
    top,
    // The middle of the i-th tab (from 0), a little below its text.
    tab: (i) => ({ x: LIGHTS + i * (TAB_WIDTH + TAB_GAP) + TAB_WIDTH / 2, y: top + 24 }),
    newTab: (tabCount) => ({ x: LIGHTS + tabCount * (TAB_WIDTH + TAB_GAP) - TAB_GAP + 4 + 2 + 13, y: top + 21 }),
    // The bar's bottom edge, where the loading line runs.
    loadingLine: (x) => ({ x, y: top + BAR_HEIGHT - 1 }),
    // Page coordinates of a console page to client coordinates.
    page: (x, y) => ({ x, y: top + BAR_HEIGHT + y }),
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
