// The page side of the platform: window.__SHELL__ with core.invoke, the event functions and
// the drag regions. Runs at document start in the top frame of every page, before page code.
(function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__SHELL__')) return;

  // Replaced with the launch's invoke key when the application starts.
  var KEY = '__SHELL_INVOKE_KEY__';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.shellIpc;
  // Taken before any page code runs, so that a page cannot replace them to read the messages.
  var post = channel ? channel.postMessage.bind(channel) : null;
  var stringify = JSON.stringify.bind(JSON);
  var charCodeAt = Function.prototype.call.bind(String.prototype.charCodeAt);

  // The native side's bounds on a message, with the texts it refuses with: a call over them is
  // rejected here, before it is sent.
  var MAX_MESSAGE_BYTES = 1048576;
  var MAX_MESSAGE_DEPTH = 128;
  var MESSAGE_TOO_LARGE = 'the message is larger than 1048576 bytes';
  var MESSAGE_TOO_DEEP = 'the message is nested deeper than 128 levels';
  var TOO_DEEP = Object.freeze(Object.create(null));

  var pending = new Map();
  var nextCallback = 1;
  var listeners = new Map();
  var nextListener = 1;

  function answer(callback, ok, value) {
    var call = pending.get(callback);
    if (!call) return;
    pending.delete(callback);
    if (ok) call.resolve(value);
    else call.reject(value);
  }

  function deliver(event, ids, payload) {
    ids.forEach(function (id) {
      var listener = listeners.get(id);
      if (!listener || listener.event !== event) return;
      try {
        listener.handler({ event: event, id: id, payload: payload });
      } catch (error) {
        console.error(error);
      }
    });
  }

  // The native side answers through this object; page code can neither replace nor remove it.
  Object.defineProperty(window, '__SHELL_IPC__', {
    value: Object.freeze({ answer: answer, deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false
  });

  // A replacer that stops the serialisation as soon as a value lies deeper than the bound (the
  // message object around the arguments is one level), before the engine's own stack runs out.
  // Serialisation goes depth first, so the holders above the current value form a stack.
  function depthBound() {
    var holders = Object.create(null);
    var depth = 0;
    return function (key, value) {
      while (depth > 0 && holders[depth - 1] !== this) depth--;
      if (value !== null && typeof value === 'object') {
        if (depth + 2 > MAX_MESSAGE_DEPTH) throw TOO_DEEP;
        holders[depth++] = value;
      }
      return value;
    };
  }

  // Bytes of UTF-8: the text is serialised JSON, so it holds no lone surrogate.
  function utf8Length(text) {
    if (text.length * 3 <= MAX_MESSAGE_BYTES) return text.length;
    var bytes = 0;
    for (var i = 0; i < text.length && bytes <= MAX_MESSAGE_BYTES; i++) {
      var unit = charCodeAt(text, i);
      bytes += unit < 0x80 ? 1 : unit < 0x800 || (unit >= 0xd800 && unit < 0xe000) ? 2 : 3;
    }
    return bytes;
  }

  // The message text is written here around the serialised arguments alone: the key is never a
  // property of an object, so no setter, toJSON or replaced function of the page can see it.
  function messageText(command, callback, args) {
    var field = 'args';
    var body = args === undefined || args === null ? {} : args;
    if (args instanceof ArrayBuffer) {
      field = 'bytes';
      body = Array.from(new Uint8Array(args));
    } else if (ArrayBuffer.isView(args)) {
      field = 'bytes';
      body = Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
    }
    var text = stringify(body, depthBound());
    var envelope = '{"cmd":' + stringify(command) + ',"callback":' + callback + ',"key":"' + KEY + '"';
    // Arguments that serialise to nothing (a function, say) are sent as none, as JSON would.
    return (typeof text === 'string' ? envelope + ',"' + field + '":' + text : envelope) + '}';
  }

  function invoke(command, args) {
    return new Promise(function (resolve, reject) {
      if (!post) {
        reject('the command channel is not available in this page');
        return;
      }
      var callback = nextCallback++;
      var text;
      try {
        text = messageText(String(command), callback, args);
      } catch (error) {
        reject(error === TOO_DEEP ? MESSAGE_TOO_DEEP : String(error));
        return;
      }
      if (utf8Length(text) > MAX_MESSAGE_BYTES) {
        reject(MESSAGE_TOO_LARGE);
        return;
      }
      pending.set(callback, { resolve: resolve, reject: reject });
      try {
        post(text);
      } catch (error) {
        pending.delete(callback);
        reject(String(error));
      }
    });
  }

  function unlisten(event, id) {
    listeners.delete(id);
    return invoke('plugin:event|unlisten', { event: event, eventId: id });
  }

  function listen(event, handler) {
    var id = nextListener++;
    listeners.set(id, { event: event, handler: handler });
    return invoke('plugin:event|listen', { event: event, target: { kind: 'Any' }, handler: id }).then(
      function () {
        return function () {
          return unlisten(event, id);
        };
      },
      function (error) {
        listeners.delete(id);
        throw error;
      }
    );
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event: event, payload: payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to', { target: target, event: event, payload: payload });
  }

  // Drag regions: a left press directly on an element with the bare attribute moves the
  // window; a double click there toggles maximised, on release, if the pointer stayed put.
  var DRAG_ATTRIBUTE = 'data-shell-drag-region';
  var doublePress = null;

  function isDragRegion(target) {
    return target instanceof Element && target.hasAttribute(DRAG_ATTRIBUTE);
  }

  function ignore() {}

  document.addEventListener('mousedown', function (event) {
    doublePress = null;
    if (event.button !== 0 || !isDragRegion(event.target)) return;
    if (event.detail === 2) {
      doublePress = { target: event.target, x: event.screenX, y: event.screenY };
      return;
    }
    if (event.detail === 1) {
      event.preventDefault();
      invoke('plugin:window|start_dragging').catch(ignore);
    }
  }, true);

  document.addEventListener('mouseup', function (event) {
    var press = doublePress;
    doublePress = null;
    if (!press || event.button !== 0 || event.target !== press.target) return;
    if (event.screenX !== press.x || event.screenY !== press.y) return;
    invoke('plugin:window|internal_toggle_maximize').catch(ignore);
  }, true);

  Object.defineProperty(window, '__SHELL__', {
    value: {
      core: { invoke: invoke },
      event: { listen: listen, unlisten: unlisten, emit: emit, emitTo: emitTo }
    },
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
