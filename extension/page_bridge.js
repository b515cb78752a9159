// Runs in the extension's isolated world of every page: passes the page's requests to
// the background and its answers back. Only the method crosses, from a message of
// bounded size, with this bridge's own number for the request and whether its frame is
// a secure context (which only a frame sees of the frames between it and the top page,
// and which the page's script cannot change in this world); the page's origin is not
// sent from here, the background takes it from the browser's record of who sent the
// message. When the background reports that the user is being asked for a request, the
// page is told, by the page's id for it, while the request is unanswered.
// page_errors.js runs first in this world.
(function () {
  'use strict';
  var CHANNEL = 'com.quorixgc.vl_marker';
  // A request is {"channel", "kind", "id", "method"}: a few dozen characters.
  var MAX_PAGE_MESSAGE_CHARS = 1024;
  // The page's requests sent on and unanswered, at most; more are refused here, at no
  // cost to the browser or other pages (the background keeps the same bound).
  var MAX_UNANSWERED = 16;
  var api = globalThis.browser || globalThis.chrome;
  var ERRORS = globalThis.vlMarkerPageErrors;
  // This bridge's request number -> the page's id for it, while unanswered. Numbers
  // start at random, so that a report meant for an earlier document of this frame
  // names no request of this one.
  var unanswered = new Map();
  var nextRequest = globalThis.crypto.getRandomValues(new Uint32Array(1))[0] * 1024 + 1;

  function post(message) {
    message.channel = CHANNEL;
    window.postMessage(JSON.stringify(message), '*');
  }

  function unavailable(detail) {
    return { error: ERRORS.HostUnavailable.text + ': ' + detail, code: ERRORS.HostUnavailable.code };
  }

  function answer(id, reply) {
    var message = { kind: 'answer', id: id };
    if (!reply || (typeof reply.cid !== 'string' && typeof reply.error !== 'string')) {
      reply = unavailable('no answer from the vl_marker extension');
    }
    if (typeof reply.cid === 'string') {
      message.cid = reply.cid;
    } else {
      message.error = reply.error;
      message.code = typeof reply.code === 'string' ? reply.code : ERRORS.Internal.code;
    }
    post(message);
  }

  api.runtime.onMessage.addListener(function (message, sender) {
    if (sender.id !== api.runtime.id || !message || message.kind !== 'waiting') return;
    var waiting = unanswered.get(message.request);
    if (!waiting || waiting.reported) return;
    waiting.reported = true;
    post({ kind: 'waiting', id: waiting.id });
  });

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
    if (unanswered.size >= MAX_UNANSWERED) {
      answer(id, { error: ERRORS.TooManyRequests.text, code: ERRORS.TooManyRequests.code });
      return;
    }
    var request = nextRequest++;
    unanswered.set(request, { id: id, reported: false });
    function settle(reply) {
      unanswered.delete(request);
      answer(id, reply);
    }
    try {
      api.runtime.sendMessage({ method: message.method, request: request,
                              secure: globalThis.isSecureContext === true }).then(
        settle,
        function (error) { settle(unavailable(String(error && error.message || error))); });
    } catch (error) {
      // The extension was updated or removed while the page stayed open.
      settle(unavailable(String(error && error.message || error)));
    }
  });
}());
