// Runs in the extension's isolated world of every page: passes the page's requests to
// the background and its answers back. The page's origin is not sent from here: the
// background takes it from the browser's record of who sent the message.
(function () {
  'use strict';
  var CHANNEL = 'com.quorixgc.vl_marker';
  var api = globalThis.browser || globalThis.chrome;

  function answer(id, reply) {
    var message = { channel: CHANNEL, kind: 'answer', id: id };
    if (reply && typeof reply.cid === 'string') {
      message.cid = reply.cid;
    } else {
      message.error = reply && typeof reply.error === 'string' ? reply.error
                                                               : 'No answer from the vl_marker extension';
    }
    window.postMessage(JSON.stringify(message), '*');
  }

  window.addEventListener('message', function (event) {
    if (event.source !== window || typeof event.data !== 'string') return;
    var message;
    try {
      message = JSON.parse(event.data);
    } catch (error) {
      return;
    }
    if (!message || message.channel !== CHANNEL || message.kind !== 'request') return;
    if (typeof message.id !== 'number' || typeof message.method !== 'string') return;
    var id = message.id;
    try {
      api.runtime.sendMessage({ method: message.method }).then(
        function (reply) { answer(id, reply); },
        function (error) { answer(id, { error: String(error && error.message || error) }); });
    } catch (error) {
      // The extension was updated or removed while the page stayed open.
      answer(id, { error: String(error && error.message || error) });
    }
  });
}());
