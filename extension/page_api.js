// Runs in the page's own world before any of its scripts: defines
// window.vlMarker.getCID(), a Promise of this computer's identifier text, rejected with
// an Error whose .code names the cause (for example origin-not-allowed, host-too-old).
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
    if (!message || message.channel !== CHANNEL || message.kind !== 'answer') return;
    var waiter = pending.get(message.id);
    if (!waiter) return;
    pending.delete(message.id);
    if (typeof message.cid === 'string' && message.cid !== '') {
      waiter.resolve(message.cid);
    } else {
      waiter.reject(rejection(message));
    }
  });

  function ask(method) {
    return new Promise(function (resolve, reject) {
      var id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject });
      post(stringify({ channel: CHANNEL, kind: 'request', id: id, method: method }), '*');
    });
  }

  Object.defineProperty(window, 'vlMarker', {
    value: Object.freeze({
      getCID: function getCID() { return ask('getCID'); }
    }),
    enumerable: false,
    configurable: false,
    writable: false
  });
}());
