'use strict';
// Drawing the strip from the shell's list and turning clicks into commands.
const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const browser = h.sharedBrowser();

const withBar = (options, body) => h.withBar(browser(), options, body);

const ok = (tabs, active) => ({ getTabs: { result: { tabs, active } } });

describe('start-up', () => {
  test('asks for the list once, then subscribes to both events, in that order', async () => {
    await withBar(ok(h.makeTabs(1), 'tab-1'), async (page) => {
      const log = await page.evaluate(() => window.__stub.log);
      assert.deepEqual(log, [{ invoke: 'get_tabs' }, { listen: 'tabs-changed' }, { listen: 'tab-loading' }]);
      assert.deepEqual(await h.tabTexts(page), ['工作台']);
    });
  });

  test('a failing get_tabs leaves the strip empty until the next tabs-changed', async () => {
    await withBar({ getTabs: { error: 'refused' } }, async (page) => {
      assert.equal(await page.locator('#tabs').evaluate((e) => e.childElementCount), 0);
      await h.fire(page, 'tabs-changed', { tabs: h.makeTabs(1), active: 'tab-1' });
      assert.deepEqual(await h.tabClasses(page), ['tab on']);
    });
  });

  // Missing members of the get_tabs answer: no list is an empty list, no active is no active tab.
  const answers = [
    { name: 'null answer', result: null, texts: [], classes: [] },
    { name: 'empty object', result: {}, texts: [], classes: [] },
    { name: 'active only', result: { active: 'tab-1' }, texts: [], classes: [] },
    { name: 'tabs only', result: { tabs: h.makeTabs(2) }, texts: ['工作台 1', '工作台 2'], classes: ['tab', 'tab'] },
  ];
  for (const a of answers) {
    test(`get_tabs answer: ${a.name}`, async () => {
      await withBar({ getTabs: { result: a.result } }, async (page) => {
        assert.deepEqual(await h.tabTexts(page), a.texts);
        assert.deepEqual(await h.tabClasses(page), a.classes);
      });
    });
  }
});

describe('tabs-changed', () => {
  test('titles: bare with one tab, numbered by current position with more; tooltip stays plain', async () => {
    await withBar(ok(h.makeTabs(1), 'tab-1'), async (page) => {
      assert.deepEqual(await h.tabTexts(page), ['工作台']);

      await h.fire(page, 'tabs-changed', { tabs: h.makeTabs(2), active: 'tab-2' });
      assert.deepEqual(await h.tabTexts(page), ['工作台 1', '工作台 2']);

      // Closing the first of three renumbers the rest.
      const three = h.makeTabs(3);
      await h.fire(page, 'tabs-changed', { tabs: three.slice(1), active: 'tab-2' });
      assert.deepEqual(await h.tabTexts(page), ['工作台 1', '工作台 2']);
      assert.deepEqual(
        await page.$$eval('#tabs .tab', (els) => els.map((e) => e.title)),
        ['工作台', '工作台'],
      );

      await h.fire(page, 'tabs-changed', { tabs: three.slice(2), active: 'tab-3' });
      assert.deepEqual(await h.tabTexts(page), ['工作台']);
    });
  });

  test('a title is shown as text, never parsed as markup', async () => {
    const title = '<img src=x onerror="window.__hit=1">&amp;';
    await withBar(ok([{ label: 'tab-1', title }], 'tab-1'), async (page) => {
      assert.deepEqual(await h.tabTexts(page), [title]);
      assert.equal(await page.locator('#tabs img').count(), 0);
      assert.equal(await page.evaluate(() => window.__hit), undefined);
    });
  });

  // Each row is one payload after start-up; classes are what the strip then shows.
  const payloads = [
    { name: 'active second of two', payload: { tabs: h.makeTabs(2), active: 'tab-2' }, classes: ['tab', 'tab on'] },
    { name: 'no active member', payload: { tabs: h.makeTabs(2) }, classes: ['tab', 'tab'] },
    { name: 'active names no open tab', payload: { tabs: h.makeTabs(1), active: 'tab-9' }, classes: ['tab'] },
    // The state after the last tab has closed: an empty list with the closed tab's label.
    { name: 'empty list, closed active', payload: { tabs: [], active: 'tab-1' }, classes: [] },
    { name: 'no tabs member', payload: { active: 'tab-1' }, classes: [] },
    { name: 'tabs not a list', payload: { tabs: 'tab-1', active: 'tab-1' }, classes: [] },
    { name: 'empty payload object', payload: {}, classes: [] },
  ];
  for (const p of payloads) {
    test(`payload: ${p.name}`, async () => {
      await withBar(ok(h.makeTabs(3), 'tab-1'), async (page) => {
        await h.fire(page, 'tabs-changed', p.payload);
        assert.deepEqual(await h.tabClasses(page), p.classes);
      });
    });
  }

  test('an event without any payload member empties the strip', async () => {
    await withBar(ok(h.makeTabs(2), 'tab-1'), async (page) => {
      await h.fireRaw(page, 'tabs-changed', {});
      assert.deepEqual(await h.tabClasses(page), []);
    });
  });

  test('loading classes follow tab-loading and survive a redraw', async () => {
    await withBar(ok(h.makeTabs(3), 'tab-1'), async (page) => {
      await h.fire(page, 'tab-loading', { label: 'tab-2', loading: true });
      await h.fire(page, 'tab-loading', { label: 'tab-1', loading: true });
      assert.deepEqual(await h.tabClasses(page), ['tab on loading', 'tab loading', 'tab']);

      await h.fire(page, 'tabs-changed', { tabs: h.makeTabs(3), active: 'tab-3' });
      assert.deepEqual(await h.tabClasses(page), ['tab loading', 'tab loading', 'tab on']);

      await h.fire(page, 'tab-loading', { label: 'tab-2', loading: false });
      assert.deepEqual(await h.tabClasses(page), ['tab loading', 'tab', 'tab on']);

      // Only the loading tab's spinner is drawn.
      const shown = await page.$$eval('#tabs .spin', (els) => els.map((e) => getComputedStyle(e).display));
      assert.deepEqual(shown, ['block', 'none', 'none']);
    });
  });
});

describe('clicks', () => {
  const three = ok(h.makeTabs(3), 'tab-1');
  const tab = (page, n) => page.locator('#tabs .tab').nth(n);

  // Each row: what is pressed, and the commands that must follow (tab-1 is active).
  const cases = [
    { name: 'left click on another tab switches', act: (p) => tab(p, 1).click(), sent: [['switch_tab', 'tab-2']] },
    { name: 'left click on the active tab sends nothing', act: (p) => tab(p, 0).click(), sent: [] },
    {
      name: "left click on another tab's cross closes it without switching",
      act: async (p) => {
        await tab(p, 2).hover();
        await tab(p, 2).locator('.x').click();
      },
      sent: [['close_tab', 'tab-3']],
    },
    { name: "left click on the active tab's cross closes it", act: (p) => tab(p, 0).locator('.x').click(), sent: [['close_tab', 'tab-1']] },
    { name: 'middle click on another tab closes it', act: (p) => tab(p, 1).click({ button: 'middle' }), sent: [['close_tab', 'tab-2']] },
    { name: 'middle click on the active tab closes it', act: (p) => tab(p, 0).click({ button: 'middle' }), sent: [['close_tab', 'tab-1']] },
    {
      name: 'middle click on a cross closes once',
      act: (p) => tab(p, 0).locator('.x').click({ button: 'middle' }),
      sent: [['close_tab', 'tab-1']],
    },
    { name: 'right click on another tab does nothing', act: (p) => tab(p, 1).click({ button: 'right' }), sent: [] },
    {
      name: 'right click on a cross does nothing',
      act: (p) => tab(p, 0).locator('.x').click({ button: 'right' }),
      sent: [],
    },
    { name: 'the plus button opens a tab, with no arguments', act: (p) => p.locator('#newtab').click(), sent: [['new_tab']] },
    {
      name: 'a click on the free areas sends nothing',
      act: async (p) => {
        // Points, not elements, so that a control spreading over the free area is hit: the
        // button room, just past the plus button (it ends at 714 with three tabs), the far end.
        for (const [x, y] of [[40, 20], [720, 20], [1270, 20]]) {
          const hit = await p.evaluate(([px, py]) => document.elementFromPoint(px, py).className, [x, y]);
          assert.ok(['lights', 'spacer'].includes(hit), `(${x}, ${y}) lands on "${hit}"`);
          await p.mouse.click(x, y);
        }
      },
      sent: [],
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      await withBar(three, async (page) => {
        await h.clearLog(page);
        await c.act(page);
        const sent = (await h.commands(page)).map((e) =>
          'args' in e ? [e.invoke, e.args && e.args.label] : [e.invoke],
        );
        assert.deepEqual(sent, c.sent);
      });
    });
  }

  // A refused command shows nothing: the strip stays as drawn, the page keeps tab-1 as the
  // active tab (a click on it still sends nothing) and the rejection is not left unhandled.
  const refusals = [
    { command: 'new_tab', act: (p) => p.locator('#newtab').click() },
    { command: 'switch_tab', act: (p) => tab(p, 1).click() },
    { command: 'close_tab', act: (p) => tab(p, 0).locator('.x').click() },
  ];
  for (const r of refusals) {
    test(`a refused ${r.command} changes nothing`, async () => {
      await withBar({ ...three, refuse: [r.command] }, async (page) => {
        const strip = () => page.locator('#tabs').evaluate((e) => e.outerHTML);
        const drawn = await strip();
        await h.clearLog(page);
        await r.act(page);
        // A rejection nobody handles is reported once the page has had a turn to run.
        await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
        assert.equal(await strip(), drawn);
        await tab(page, 0).click();
        assert.deepEqual((await h.commands(page)).map((e) => e.invoke), [r.command]);
      });
    });
  }

  test('switch_tab and close_tab carry exactly {label}', async () => {
    await withBar(three, async (page) => {
      await h.clearLog(page);
      await tab(page, 1).click();
      await tab(page, 1).click({ button: 'middle' });
      assert.deepEqual(await h.commands(page), [
        { invoke: 'switch_tab', args: { label: 'tab-2' } },
        { invoke: 'close_tab', args: { label: 'tab-2' } },
      ]);
    });
  });

  test('the page changes nothing itself: a switch shows only when tabs-changed comes back', async () => {
    await withBar(three, async (page) => {
      await tab(page, 1).click();
      assert.deepEqual(await h.tabClasses(page), ['tab on', 'tab', 'tab']);
      // Until the shell answers, tab-1 is still active, so clicking it again sends nothing more.
      await h.clearLog(page);
      await tab(page, 0).click();
      assert.deepEqual(await h.commands(page), []);
    });
  });

  test('the cross is hidden on an inactive tab until the pointer is over that tab', async () => {
    await withBar(three, async (page) => {
      const look = (n) =>
        tab(page, n).locator('.x').evaluate((e) => getComputedStyle(e).visibility + ' ' + getComputedStyle(e).opacity);
      await page.mouse.move(1270, 20);
      assert.equal(await look(0), 'visible 1');
      assert.equal(await look(1), 'hidden 0');
      await tab(page, 1).hover();
      assert.equal(await look(1), 'visible 1');
      assert.equal(await look(2), 'hidden 0');
    });
  });
});

describe('tab widths and scrolling', () => {
  const twenty = h.makeTabs(20);
  const geometry = (page) =>
    page.evaluate(() => {
      const strip = document.getElementById('tabs');
      const on = strip.querySelector('.tab.on');
      const r = on.getBoundingClientRect();
      const s = strip.getBoundingClientRect();
      return {
        scroll: strip.scrollLeft,
        maxScroll: strip.scrollWidth - strip.clientWidth,
        view: strip.clientWidth,
        // The active tab's centre, seen from the strip's visible left edge.
        centre: r.left + r.width / 2 - s.left,
        left: r.left - s.left,
        right: r.right - s.left,
      };
    });

  test('tabs stop shrinking at 120 px, the strip scrolls without a bar, 12 px of drag space stay', async () => {
    await withBar(ok(twenty, 'tab-1'), async (page) => {
      const m = await page.evaluate(() => {
        const strip = document.getElementById('tabs');
        const widths = [...strip.children].map((e) => e.getBoundingClientRect().width);
        const plus = document.getElementById('newtab').getBoundingClientRect();
        const spacer = document.querySelector('.spacer').getBoundingClientRect();
        return {
          minWidth: Math.min(...widths),
          scrolls: strip.scrollWidth > strip.clientWidth,
          // A horizontal scroll bar would take height from the strip's client box.
          barHeight: strip.offsetHeight - strip.clientHeight,
          plusRight: plus.right,
          spacerWidth: spacer.width,
          spacerRight: spacer.right,
        };
      });
      assert.ok(m.minWidth >= 120, `a tab shrank to ${m.minWidth}`);
      assert.ok(m.scrolls, 'the strip should overflow and scroll');
      assert.equal(m.barHeight, 0);
      assert.ok(m.spacerWidth >= 12, `drag space ${m.spacerWidth}`);
      assert.ok(m.plusRight + 12 <= 1280 && m.spacerRight <= 1280, 'plus button and drag space stay in view');
    });
  });

  test('with few tabs, tabs keep 200 px and the drag space takes the rest', async () => {
    await withBar(ok(h.makeTabs(2), 'tab-1'), async (page) => {
      const widths = await page.$$eval('#tabs .tab', (els) => els.map((e) => e.getBoundingClientRect().width));
      assert.deepEqual(widths, [200, 200]);
      const spacer = await page.locator('.spacer').evaluate((e) => e.getBoundingClientRect());
      assert.equal(spacer.right, 1280);
    });
  });

  test('a long title is cut short inside a 200 px tab and leaves the cross in place', async () => {
    await withBar(ok([{ label: 'tab-1', title: '控制台'.repeat(40) }], 'tab-1'), async (page) => {
      const m = await page.locator('.tab.on').evaluate((tab) => {
        const t = tab.querySelector('.t');
        const x = tab.querySelector('.x').getBoundingClientRect();
        return {
          width: tab.getBoundingClientRect().width,
          clipped: t.scrollWidth > t.clientWidth,
          ellipsis: getComputedStyle(t).textOverflow,
          textRight: t.getBoundingClientRect().right,
          crossLeft: x.left,
          crossRight: x.right,
          tabRight: tab.getBoundingClientRect().right,
        };
      });
      assert.equal(m.width, 200);
      assert.ok(m.clipped);
      assert.equal(m.ellipsis, 'ellipsis');
      assert.ok(m.textRight <= m.crossLeft, 'the text runs under the cross');
      assert.equal(m.tabRight - m.crossRight, 8, 'the cross keeps the right padding');
    });
  });

  test('a redraw centres an active tab that lies wholly or partly outside the visible part', async () => {
    await withBar(ok(twenty, 'tab-20'), async (page) => {
      // The last tab starts out of view; it is brought in (the scroll stops at its end).
      let g = await geometry(page);
      assert.equal(g.scroll, g.maxScroll);
      assert.ok(g.right <= g.view + 1);

      // Far to the left: centred.
      await h.fire(page, 'tabs-changed', { tabs: twenty, active: 'tab-8' });
      g = await geometry(page);
      assert.ok(Math.abs(g.centre - g.view / 2) <= 1, `tab-8 centre at ${g.centre} of ${g.view}`);

      // Hidden by only a few pixels at the left edge: centred as well.
      const tab7Left = await page.locator('#tabs .tab').nth(6).evaluate((e) => e.getBoundingClientRect().left);
      await page.locator('#tabs').evaluate((e, dx) => (e.scrollLeft += dx), tab7Left - 78 + 30);
      await h.fire(page, 'tabs-changed', { tabs: twenty, active: 'tab-7' });
      g = await geometry(page);
      assert.ok(Math.abs(g.centre - g.view / 2) <= 1, `tab-7 centre at ${g.centre} of ${g.view}`);

      // Cut off by a few pixels at the right edge: centred.
      const before = await geometry(page);
      const tab12 = await page.locator('#tabs .tab').nth(11).evaluate((e) => e.getBoundingClientRect().right - 78);
      await page.locator('#tabs').evaluate((e, dx) => (e.scrollLeft += dx), tab12 - before.view - 20);
      await h.fire(page, 'tabs-changed', { tabs: twenty, active: 'tab-12' });
      g = await geometry(page);
      assert.ok(Math.abs(g.centre - g.view / 2) <= 1, `tab-12 centre at ${g.centre} of ${g.view}`);
    });
  });

  test('a sideways wheel over the strip scrolls it', async () => {
    await withBar(ok(twenty, 'tab-1'), async (page) => {
      const scroll = () => page.locator('#tabs').evaluate((e) => e.scrollLeft);
      assert.equal(await scroll(), 0);
      await page.mouse.move(600, 20);
      await page.mouse.wheel(300, 0);
      // The wheel is not waited for; give it a moment to arrive before reading.
      let moved = 0;
      for (let i = 0; i < 80 && moved === 0; i++) {
        await page.waitForTimeout(25);
        moved = await scroll();
      }
      assert.ok(moved > 0, 'the strip did not scroll');
    });
  });

  test('a vertical wheel over the strip scrolls it sideways, both ways, and stops at the ends', async () => {
    await withBar(ok(twenty, 'tab-1'), async (page) => {
      const strip = page.locator('#tabs');
      const scroll = () => strip.evaluate((e) => e.scrollLeft);
      const box = await strip.boundingBox();
      await page.mouse.move(box.x + 300, box.y + 20);
      const steps = [
        [0, 300, 300],
        [0, -120, 180],
        [0, -1000, 0],
      ];
      for (const [dx, dy, expected] of steps) {
        await page.mouse.wheel(dx, dy);
        await page.waitForFunction((want) => document.getElementById('tabs').scrollLeft === want, expected, {
          timeout: 2000,
        }).catch(() => {});
        assert.equal(await scroll(), expected, `after a wheel of ${dy}`);
      }
      const end = await strip.evaluate((e) => e.scrollWidth - e.clientWidth);
      await page.mouse.wheel(0, 100000);
      await page.waitForFunction((want) => document.getElementById('tabs').scrollLeft === want, end).catch(() => {});
      assert.equal(await scroll(), end);
    });
  });

  test('a redraw leaves the scroll alone while the active tab is wholly in view', async () => {
    await withBar(ok(twenty, 'tab-1'), async (page) => {
      await page.locator('#tabs').evaluate((e) => (e.scrollLeft = 300));
      // tab-4 spans 366..486 of the content; with the view at 300..1462 it is in view.
      await h.fire(page, 'tabs-changed', { tabs: twenty, active: 'tab-4' });
      assert.equal(await page.locator('#tabs').evaluate((e) => e.scrollLeft), 300);
      // No active tab at all: nothing to keep in view.
      await h.fire(page, 'tabs-changed', { tabs: twenty, active: null });
      assert.equal(await page.locator('#tabs').evaluate((e) => e.scrollLeft), 300);
    });
  });
});
