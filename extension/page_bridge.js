// Runs in the extension's isolated world of every page: passes the page's requests to
// the background and its answers back. Only the method crosses, from a message of
// bounded size; the page's origin is not sent from here, the background takes it from
// the browser's record of who sent the message. page_errors.js runs first in this world.
(function () {
  'use strict';
  var CHANNEL = 'com.quorixgc.vl_marker';
  // A request is {"channel", "kind", "id", "method"}: a few dozen characters.
  var MAX_PAGE_MESSAGE_CHARS = 1024;
  var api = globalThis.browser || globalThis.chrome;
  var ERRORS = globalThis.vlMarkerPageErrors;

  function unavailable(detail) {
    return { error: ERRORS.HostUnavailable.text + ': ' + detail, code: ERRORS.HostUnavailable.code };
  }

  function answer(id, reply) {
    var message = { channel: CHANNEL, kind: 'answer', id: id };
    if (!reply || (typeof reply.cid !== 'string' && typeof reply.error !== 'string')) {
      reply = unavailable('no answer from the vl_marker extension');
    }
    if (typeof reply.cid === 'string') {
      message.cid = reply.cid;
    } else {
      message.error = reply.error;
      message.code = typeof reply.code === 'string' ? reply.code : ERRORS.Internal.code;
    }
    window.postMessage(JSON.stringify(message), '*');
  }

  window.addEventListener('message', function (event) {
    if (event.source !== window || typeof event.data !== 'string') return;
    if (event.data.length > MAX_PAGE_MESSAGE_CHARS) return;
    var message;
    try {
      message = JSON.parse(event.data);
    } catch (error) {
      return;
    }
    if (!message || message.channel !== CHANNEL || message.kind !== 'request') return;
    if (!Number.isSafeInteger(message.id) || typeof message.method !== 'string') return;
    var id = message.id;
    try {
      api.runtime.sendMessage({ method: message.method }).then(
        function (reply) { answer(id, reply); },
        function (error) { answer(id, unavailable(String(error && error.message || error))); });
    } catch (error) {
      // The extension was updated or removed while the page stayed open.
      answer(id, unavailable(String(error && error.message || error)));
    }
  });
}());
