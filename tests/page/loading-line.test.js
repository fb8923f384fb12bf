'use strict';
// The spinner and the loading line along the bar's bottom edge.
const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const browser = h.sharedBrowser();

const three = { tabs: h.makeTabs(3), active: 'tab-1' };
const withBar = (body) => h.withBar(browser(), { getTabs: { result: three }, clock: true }, body);
const line = (page) => page.locator('#prog').evaluate((e) => e.className);
const loadingEvent = (page, label, loading) => h.fire(page, 'tab-loading', { label, loading });

describe('which loads move the line', () => {
  // Each row: events after start-up (tab-1 active), then the line's classes and the loading tabs.
  const cases = [
    {
      name: 'a non-active tab starting shows its spinner and leaves the idle line',
      events: [['tab-loading', { label: 'tab-2', loading: true }]],
      line: '',
      loading: ['tab-2'],
    },
    {
      name: 'a non-active tab finishing leaves the running line',
      events: [
        ['tab-loading', { label: 'tab-1', loading: true }],
        ['tab-loading', { label: 'tab-2', loading: false }],
      ],
      line: 'run',
      loading: ['tab-1'],
    },
    {
      name: 'switching tabs leaves the line, and the old tab finishing no longer moves it',
      events: [
        ['tab-loading', { label: 'tab-1', loading: true }],
        ['tabs-changed', { tabs: h.makeTabs(3), active: 'tab-3' }],
        ['tab-loading', { label: 'tab-1', loading: false }],
      ],
      line: 'run',
      loading: [],
    },
    {
      name: 'loading is taken as a boolean: a truthy value runs the line',
      events: [['tab-loading', { label: 'tab-1', loading: 1 }]],
      line: 'run',
      loading: ['tab-1'],
    },
    {
      name: 'a payload without a label touches nothing visible',
      events: [['tab-loading', { loading: true }]],
      line: '',
      loading: [],
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      await withBar(async (page) => {
        for (const [name, payload] of c.events) await h.fire(page, name, payload);
        assert.equal(await line(page), c.line);
        const labels = await page.$$eval('#tabs .tab', (els) =>
          els.map((e, i) => (e.classList.contains('loading') ? `tab-${i + 1}` : null)).filter(Boolean),
        );
        assert.deepEqual(labels, c.loading);
      });
    });
  }

  test('an event with no payload at all is taken as an empty one', async () => {
    await withBar(async (page) => {
      await h.fireRaw(page, 'tab-loading', {});
      assert.equal(await line(page), '');
      assert.deepEqual(await h.tabClasses(page), ['tab on', 'tab', 'tab']);
    });
  });
});

describe('the line through run, done and fade', () => {
  // Each row is a script for the active tab-1: [true|false] is a tab-loading event, a number
  // advances the timers by that many ms, and a string is the line's classes at that point.
  const scripts = [
    { name: 'finish shows done at once and adds fade 250 ms later', steps: [true, 'run', false, 'done', 249, 'done', 1, 'done fade'] },
    { name: 'a new load before the fade cancels it', steps: [false, 200, true, 'run', 1000, 'run'] },
    { name: 'a second finish restarts the 250 ms wait', steps: [false, 200, false, 200, 'done', 50, 'done fade'] },
    { name: 'a start after a fade clears done and fade', steps: [false, 300, 'done fade', true, 'run'] },
  ];
  for (const s of scripts) {
    test(s.name, async () => {
      await withBar(async (page) => {
        for (const [i, step] of s.steps.entries()) {
          if (typeof step === 'boolean') await loadingEvent(page, 'tab-1', step);
          else if (typeof step === 'number') await page.clock.runFor(step);
          else assert.equal(await line(page), step, `at step ${i}`);
        }
      });
    });
  }
});

describe('what the line looks like', () => {
  // Reads #prog's look at a given time of its one running animation or transition, paused there.
  const lookAt = (page, kind, ms) =>
    page.evaluate(
      ([kind, ms]) => {
        const prog = document.getElementById('prog');
        const anims = prog.getAnimations().filter((a) => a.constructor.name === kind);
        if (anims.length !== 1) return { count: anims.length };
        const a = anims[0];
        a.pause();
        a.currentTime = ms;
        const cs = getComputedStyle(prog);
        const t = a.effect.getTiming();
        return {
          count: 1,
          width: parseFloat(cs.width),
          opacity: Number(cs.opacity),
          delay: t.delay,
          duration: t.duration,
          property: a.transitionProperty || a.animationName,
        };
      },
      [kind, ms],
    );

  test('idle: no width, invisible, and it sits over the bottom border', async () => {
    await withBar(async (page) => {
      const box = await page.locator('#prog').evaluate((e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, bottom: r.bottom, height: r.height, width: r.width, opacity: getComputedStyle(e).opacity };
      });
      assert.deepEqual(box, { left: 0, bottom: 40, height: 2, width: 0, opacity: '0' });
    });
  });

  test('running: grows from 0 to 86 % of the bar over 8 s and holds there', async () => {
    await withBar(async (page) => {
      await loadingEvent(page, 'tab-1', true);
      const start = await lookAt(page, 'CSSAnimation', 0);
      assert.equal(start.count, 1);
      assert.equal(start.width, 0);
      // It fades in over the 0.25 s of the idle line's opacity transition.
      const fadeIn = await lookAt(page, 'CSSTransition', 250);
      assert.deepEqual([fadeIn.property, fadeIn.duration, fadeIn.opacity], ['opacity', 250, 1]);
      const half = await lookAt(page, 'CSSAnimation', 4000);
      assert.ok(half.width > 0.43 * 1280, `ease-out is past half way at 4 s (${half.width})`);
      const end = await lookAt(page, 'CSSAnimation', 8000);
      assert.ok(Math.abs(end.width - 0.86 * 1280) < 1, `end width ${end.width}`);
      const later = await lookAt(page, 'CSSAnimation', 20000);
      assert.ok(Math.abs(later.width - 0.86 * 1280) < 1, `held width ${later.width}`);
    });
  });

  test('a new start restarts the growth from 0', async () => {
    await withBar(async (page) => {
      await loadingEvent(page, 'tab-1', true);
      const growth = () => document.getElementById('prog').getAnimations().filter((a) => a instanceof CSSAnimation);
      await page.evaluate(`(${growth})()[0].currentTime = 5000; window.__firstGrow = (${growth})()[0];`);
      await loadingEvent(page, 'tab-1', true);
      const fresh = await page.evaluate(`(() => {
        const a = (${growth})();
        return { count: a.length, same: a[0] === window.__firstGrow, time: a[0].currentTime };
      })()`);
      assert.equal(fresh.count, 1);
      assert.equal(fresh.same, false, 'the old animation went on');
      assert.ok(fresh.time < 1000, `restarted animation at ${fresh.time} ms`);
    });
  });

  test('done: visible at once, full width after a 0.15 s widening', async () => {
    await withBar(async (page) => {
      await loadingEvent(page, 'tab-1', false);
      const w = await lookAt(page, 'CSSTransition', 0);
      assert.equal(w.count, 1);
      assert.equal(w.property, 'width');
      assert.equal(w.duration, 150);
      assert.equal(w.opacity, 1);
      const end = await lookAt(page, 'CSSTransition', 150);
      assert.equal(end.width, 1280);
    });
  });

  test('fade: holds 0.2 s after the class lands, then fades over 0.4 s', async () => {
    await withBar(async (page) => {
      await loadingEvent(page, 'tab-1', false);
      await page.evaluate(() => document.getElementById('prog').getAnimations().forEach((a) => a.finish()));
      await page.clock.runFor(250);
      const held = await lookAt(page, 'CSSTransition', 150);
      assert.deepEqual(
        { count: held.count, property: held.property, delay: held.delay, duration: held.duration },
        { count: 1, property: 'opacity', delay: 200, duration: 400 },
      );
      assert.equal(held.opacity, 1);
      assert.equal(held.width, 1280);
      const mid = await lookAt(page, 'CSSTransition', 400);
      assert.ok(mid.opacity > 0 && mid.opacity < 1, `mid-fade opacity ${mid.opacity}`);
      const gone = await lookAt(page, 'CSSTransition', 600);
      assert.equal(gone.opacity, 0);
    });
  });
});
