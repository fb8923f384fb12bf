// Times a page's round trips with the page's own clock. The engine coarsens performance.now()
// to whole milliseconds, too coarse for calls that take a fraction of one: each call is started
// just as the clock ticks, and its end is placed between two ticks by counting a spin, calibrated
// against the clock beforehand, up to the next tick.
window.benchTimeCalls = async function (call, count) {
  const nextTick = () => {
    const before = performance.now();
    let spins = 0;
    let now;
    while ((now = performance.now()) === before) ++spins;
    return [now, spins];
  };
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  nextTick();
  const tick = [];
  const spinsPerTick = [];
  for (let i = 0; i < 40; ++i) {
    const [start] = nextTick();
    const [end, spins] = nextTick();
    tick.push(end - start);
    spinsPerTick.push(spins);
  }
  const spinTime = median(tick) / Math.max(1, median(spinsPerTick));
  const times = [];
  for (let i = 0; i < count; ++i) {
    const [start] = nextTick();
    await call(i);
    const [end, spins] = nextTick();
    times.push(Math.max(0, end - start - spins * spinTime));
  }
  times.sort((a, b) => a - b);
  const at = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))];
  return { p50: at(0.5), p99: at(0.99), clock_tick: median(tick) };
};
