'use strict';
// Colours in both schemes, the drawn bar, the drag regions and the page being self-contained.
const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const { PNG } = require('pngjs');
const h = require('./harness');

const browser = h.sharedBrowser();

const state = { tabs: h.makeTabs(3), active: 'tab-1' };
const withBar = (options, body) => h.withBar(browser(), { getTabs: { result: state }, ...options }, body);

const hex = (s) => [1, 3, 5].map((i) => parseInt(s.slice(i, i + 2), 16));
const rgb = (s) => `rgb(${hex(s).join(', ')})`;

const SCHEMES = {
  light: {
    barBg: '#f6f6f7', barLine: '#d8d8dc', hover: 'rgba(0, 0, 0, 0.05)', activeBg: '#ffffff',
    activeLine: '#d8d8dc', ink: '#3c3c43', ink2: '#86868b', accent: '#2f5cff', spinner: '#86868b',
  },
  dark: {
    barBg: '#1e1e20', barLine: '#34343a', hover: 'rgba(255, 255, 255, 0.07)', activeBg: '#2c2c30',
    activeLine: '#34343a', ink: '#d6d6db', ink2: '#85858c', accent: '#5b7dff', spinner: '#9a9aa2',
  },
};

// Each row: where the pointer rests (or null), the element and property read, and the expected value.
const colourRows = (c) => [
  { name: 'bar background', hover: null, sel: '#bar', prop: 'backgroundColor', want: rgb(c.barBg) },
  { name: 'bar bottom border', hover: null, sel: '#bar', prop: 'borderBottomColor', want: rgb(c.barLine) },
  { name: 'active tab background', hover: null, sel: '.tab.on', prop: 'backgroundColor', want: rgb(c.activeBg) },
  { name: 'active tab text', hover: null, sel: '.tab.on', prop: 'color', want: rgb(c.ink) },
  { name: 'other tab text', hover: null, sel: '.tab:nth-child(2)', prop: 'color', want: rgb(c.ink2) },
  { name: 'other tab at rest', hover: null, sel: '.tab:nth-child(2)', prop: 'backgroundColor', want: 'rgba(0, 0, 0, 0)' },
  { name: 'other tab hovered', hover: '.tab:nth-child(2)', sel: '.tab:nth-child(2)', prop: 'backgroundColor', want: c.hover },
  { name: 'active tab hovered keeps its background', hover: '.tab.on', sel: '.tab.on', prop: 'backgroundColor', want: rgb(c.activeBg) },
  { name: 'cross at rest', hover: null, sel: '.tab.on .x', prop: 'color', want: rgb(c.ink2) },
  { name: 'cross hovered, colour', hover: '.tab.on .x', sel: '.tab.on .x', prop: 'color', want: rgb(c.ink) },
  { name: 'cross hovered, background', hover: '.tab.on .x', sel: '.tab.on .x', prop: 'backgroundColor', want: c.hover },
  { name: 'plus at rest', hover: null, sel: '#newtab', prop: 'color', want: rgb(c.ink2) },
  { name: 'plus hovered, colour', hover: '#newtab', sel: '#newtab', prop: 'color', want: rgb(c.ink) },
  { name: 'plus hovered, background', hover: '#newtab', sel: '#newtab', prop: 'backgroundColor', want: c.hover },
  { name: 'spinner ring', hover: null, sel: '.tab:nth-child(2) .spin', prop: 'borderRightColor', want: rgb(c.spinner) },
  { name: 'spinner gap', hover: null, sel: '.tab:nth-child(2) .spin', prop: 'borderTopColor', want: 'rgba(0, 0, 0, 0)' },
  {
    name: 'loading line gradient',
    hover: null,
    sel: '#prog',
    prop: 'backgroundImage',
    want: `linear-gradient(to right, ${rgb(c.accent)}, rgb(122, 92, 255))`,
  },
];

describe('colours', () => {
  for (const [scheme, c] of Object.entries(SCHEMES)) {
    test(`${scheme} scheme: every colour variable applies`, async () => {
      await withBar({ colorScheme: scheme }, async (page) => {
        await h.fire(page, 'tab-loading', { label: 'tab-2', loading: true });
        for (const row of colourRows(c)) {
          if (row.hover) await page.hover(row.hover);
          else await page.mouse.move(1270, 20);
          const got = await page.locator(row.sel).evaluate((e, p) => getComputedStyle(e)[p], row.prop);
          assert.equal(got, row.want, row.name);
        }
      });
    });
  }
});

describe('the drawn bar', () => {
  const pixel = (png, x, y) => {
    const i = (png.width * Math.round(y) + Math.round(x)) * 4;
    return [png.data[i], png.data[i + 1], png.data[i + 2]];
  };
  const near = (got, want, what) =>
    assert.ok(
      got.every((v, i) => Math.abs(v - want[i]) <= 1),
      `${what}: got rgb(${got}) want rgb(${want})`,
    );

  for (const [scheme, c] of Object.entries(SCHEMES)) {
    test(`${scheme} scheme screenshot: bar, border and active tab with its open-bottomed outline`, async () => {
      await withBar({ colorScheme: scheme }, async (page) => {
        await page.mouse.move(1270, 20);
        const tab = await page.locator('.tab.on').evaluate((e) => {
          const r = e.getBoundingClientRect();
          return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
        });
        const png = PNG.sync.read(await page.screenshot());
        assert.deepEqual([png.width, png.height], [1280, 40]);
        const midY = (tab.top + tab.bottom) / 2;
        const midX = (tab.left + tab.right) / 2;
        near(pixel(png, 1200, 20), hex(c.barBg), 'bar background');
        near(pixel(png, 1200, 39), hex(c.barLine), 'bar bottom border');
        near(pixel(png, 40, 20), hex(c.barBg), 'room for the window buttons');
        near(pixel(png, tab.left + 5, midY), hex(c.activeBg), 'active tab background');
        near(pixel(png, tab.left, midY), hex(c.activeLine), 'active tab left outline');
        near(pixel(png, tab.right - 1, midY), hex(c.activeLine), 'active tab right outline');
        near(pixel(png, midX, tab.top), hex(c.activeLine), 'active tab top outline');
        near(pixel(png, midX, tab.bottom - 1), hex(c.activeBg), 'active tab has no bottom outline');
      });
    });
  }

  test('sizes and places of the parts of the bar', async () => {
    await withBar({}, async (page) => {
      await h.fire(page, 'tab-loading', { label: 'tab-2', loading: true });
      const boxes = await page.evaluate(() => {
        const box = (sel) => {
          const r = document.querySelector(sel).getBoundingClientRect();
          return { x: r.left, y: r.top, w: r.width, h: r.height };
        };
        return {
          bar: box('#bar'),
          lights: box('.lights'),
          tab: box('.tab.on'),
          // The spinner turns, and a turned box is wider than its square: take its layout size.
          spin: (() => {
            const el = document.querySelector('.tab:nth-child(2) .spin');
            return { w: el.offsetWidth, h: el.offsetHeight };
          })(),
          x: box('.tab.on .x'),
          cross: box('.tab.on .x svg'),
          newtab: box('#newtab'),
          plus: box('#newtab svg'),
        };
      });
      assert.deepEqual(boxes.bar, { x: 0, y: 0, w: 1280, h: 40 });
      assert.deepEqual(boxes.lights, { x: 0, y: 0, w: 78, h: 39 });
      // The first tab starts right after the button room and stands on the bottom border.
      assert.deepEqual(boxes.tab, { x: 78, y: 9, w: 200, h: 30 });
      assert.deepEqual([boxes.spin.w, boxes.spin.h], [11, 11]);
      assert.deepEqual([boxes.x.w, boxes.x.h], [16, 16]);
      assert.deepEqual([boxes.cross.w, boxes.cross.h], [9, 9]);
      assert.deepEqual([boxes.newtab.w, boxes.newtab.h], [26, 26]);
      assert.deepEqual([boxes.plus.w, boxes.plus.h], [13, 13]);
      // Icons sit centred in their buttons.
      assert.equal(boxes.plus.x - boxes.newtab.x, (26 - 13) / 2);
      assert.equal(boxes.cross.y - boxes.x.y, (16 - 9) / 2);
    });
  });
});

describe('the document', () => {
  test('drag regions are exactly the button room and the free space, as bare attributes', async () => {
    await withBar({}, async (page) => {
      const marked = await page.$$eval('[data-shell-drag-region]', (els) =>
        els.map((e) => [e.className, e.getAttribute('data-shell-drag-region')]),
      );
      assert.deepEqual(marked, [
        ['lights', ''],
        ['spacer', ''],
      ]);
    });
  });

  test('structure: bar children, tab children, tooltips and language', async () => {
    await withBar({}, async (page) => {
      const doc = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        charset: document.characterSet,
        title: document.title,
        body: [...document.body.children].map((e) => e.tagName + (e.id ? '#' + e.id : '')),
        bar: [...document.getElementById('bar').children].map((e) => e.id || e.className),
        tab: [...document.querySelector('.tab').children].map((e) => e.tagName + '.' + e.className),
        newtabTitle: document.getElementById('newtab').title,
      }));
      assert.deepEqual(doc, {
        lang: 'zh-CN',
        charset: 'UTF-8',
        title: '',
        body: ['DIV#bar', 'SCRIPT'],
        bar: ['lights', 'tabs', 'newtab', 'spacer', 'prog'],
        tab: ['SPAN.spin', 'SPAN.t', 'SPAN.x'],
        newtabTitle: '新建标签页 (Ctrl+T)',
      });
    });
  });

  test('loads nothing from outside and leaves no globals of its own', async () => {
    const context = await browser().newContext();
    const page = await context.newPage();
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await page.addInitScript(() => {
      window.__SHELL__ = {
        core: { invoke: () => Promise.resolve({ tabs: [], active: null }) },
        event: { listen: () => Promise.resolve(() => {}) },
      };
      window.__before = null;
      window.__before = Object.getOwnPropertyNames(window);
    });
    await page.goto(h.PAGE_URL);
    await page.evaluate(() => document.fonts.ready);
    const leaked = await page.evaluate(() => {
      const before = new Set(window.__before);
      const added = Object.getOwnPropertyNames(window).filter((n) => !before.has(n));
      // Top-level let, const and function declarations would show here instead.
      const names = ['render', 'setProg', 'progTimer', 'loading', 'active', 'invoke', 'listen', 'title'];
      const lexical = names.filter((n) => {
        try {
          return (0, eval)(`typeof ${n}`) !== 'undefined';
        } catch {
          return true;
        }
      });
      return { added, lexical };
    });
    await context.close();
    assert.deepEqual(requests, [h.PAGE_URL]);
    assert.deepEqual(leaked, { added: [], lexical: [] });
  });
});
