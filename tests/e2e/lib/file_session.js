'use strict';
// One session for all the tests of a file: started before the first, stopped after the last.
// The returned object fills in once started: {session, window, load, bar}.

const { before, after } = require('node:test');
const { Session } = require('./session');
const x11 = require('./x11');
const { layout } = require('./tab_bar');

function sessionForFile(options = {}) {
  const state = {};
  before(async () => {
    state.session = new Session();
    const { window, load } = await state.session.start(options);
    state.window = window;
    state.load = load;
    state.bar = layout(x11.geometry(state.session.display, window), load);
  });
  after(async () => {
    if (state.session) await state.session.stop();
  });
  return state;
}

module.exports = { sessionForFile };
