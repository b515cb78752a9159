// Runs in the page's own world before any of its scripts: defines
// window.vlMarker.getCID(options), a Promise of this computer's identifier text,
// rejected with an Error whose .code names the cause (for example origin-not-allowed,
// host-too-old). options.onWaitingForUser, if a function, is called once when the user
// is being asked for this call, never after it settled; it stays in this world.
// Requests go to this extension's bridge script through window messages; the bridge
// and the background, not this script, decide what the host is told about the caller.
(function () {
  'use strict';
  var CHANNEL = 'com.quorixgc.vl_marker';
  // Kept before the page can replace them.
  var post = window.postMessage.bind(window);
  var parse = JSON.parse;
  var stringify = JSON.stringify;
  var PageError = Error;
  var pending = new Map();
  var nextId = 1;

  function rejection(message) {
    var error = new PageError(String(message.error));
    error.code = typeof message.code === 'string' ? message.code : 'internal-error';
    return error;
  }

  window.addEventListener('message', function (event) {
    if (event.source !== window || typeof event.data !== 'string') return;
    var message;
    try {
      message = parse(event.data);
    } catch (error) {
      return;
    }
    if (!message || message.channel !== CHANNEL) return;
    var waiter = pending.get(message.id);
    if (!waiter) return;
    if (message.kind === 'waiting') {
      reportWaiting(waiter);
      return;
    }
    if (message.kind !== 'answer') return;
    pending.delete(message.id);
    if (typeof message.cid === 'string' && message.cid !== '') {
      waiter.resolve(message.cid);
    } else {
      waiter.reject(rejection(message));
    }
  });

  function reportWaiting(waiter) {
    var onWaiting = waiter.onWaiting;
    waiter.onWaiting = null;
    if (typeof onWaiting !== 'function') return;
    try {
      onWaiting();
    } catch (error) {
      // The page's callback failing is no failure of the call.
    }
  }

  // The page's callback, read once; options that cannot be read give none.
  function callbackOf(options) {
    try {
      return options ? options.onWaitingForUser : undefined;
    } catch (error) {
      return undefined;
    }
  }

  function ask(method, onWaiting) {
    return new Promise(function (resolve, reject) {
      var id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject, onWaiting: onWaiting });
      post(stringify({ channel: CHANNEL, kind: 'request', id: id, method: method }), '*');
    });
  }

  Object.defineProperty(window, 'vlMarker', {
    value: Object.freeze({
      getCID: function getCID(options) { return ask('getCID', callbackOf(options)); }
    }),
    enumerable: false,
    configurable: false,
    writable: false
  });
}());
