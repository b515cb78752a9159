// @ts-check
// Runs in the extension's isolated world of every page: passes the page's requests to
// the background and its answers back. Only the method crosses, from a message of
// bounded size, with this bridge's own number for the request; the page's origin is not
// sent from here, the background takes it from the browser's record of who sent the
// message. When the background reports that the user is being asked for a request, the
// page is told, by the page's id for it, while the request is unanswered.
// shared/extension_api.js and shared/page_errors.js run first in this world.

/**
 * What the page posts, as JSON text, for a call.
 * @typedef {{channel: string, kind: 'request', id: number, method: string}} PageRequestMessage
 */
/**
 * What the bridge posts back, as JSON text with the channel added: the call's answer,
 * or that the user is being asked for it.
 * @typedef {{kind: 'answer', id: number, cid: string}
 *   | {kind: 'answer', id: number, error: string, code: string}
 *   | {kind: 'waiting', id: number}} PageReply
 */

(function () {
  'use strict';
  const CHANNEL = 'com.quorixgc.vl_marker';
  // A request is {"channel", "kind", "id", "method"}: a few dozen characters.
  const MAX_PAGE_MESSAGE_CHARS = 1024;
  const api = globalThis.vlMarkerExtensionApi;
  const ERRORS = globalThis.vlMarkerPageErrors;
  // This bridge's request number -> the page's id for it, while unanswered. Numbers
  // start at random, so that a report meant for an earlier document of this frame
  // names no request of this one.
  /** @type {Map<number, {id: number, reported: boolean}>} */
  const unanswered = new Map();
  let nextRequest = globalThis.crypto.getRandomValues(new Uint32Array(1))[0] * 1024 + 1;

  /** @param {PageReply} message */
  function post(message) {
    window.postMessage(JSON.stringify({ ...message, channel: CHANNEL }), '*');
  }

  /**
   * @param {string} detail
   * @returns {import('../background/requests_from_pages.js').PageAnswer}
   */
  function unavailable(detail) {
    return { error: ERRORS.HostUnavailable.text + ': ' + detail, code: ERRORS.HostUnavailable.code };
  }

  /** @param {unknown} error */
  function textOf(error) {
    const message = error instanceof Object && 'message' in error ? error.message : undefined;
    return String(message || error);
  }

  /** @param {number} id @param {any} reply the background's answer, unchecked */
  function answer(id, reply) {
    if (!reply || (typeof reply.cid !== 'string' && typeof reply.error !== 'string')) {
      reply = unavailable('no answer from the vl_marker extension');
    }
    if (typeof reply.cid === 'string') {
      post({ kind: 'answer', id, cid: reply.cid });
    } else {
      post({ kind: 'answer', id, error: reply.error,
             code: typeof reply.code === 'string' ? reply.code : ERRORS.Internal.code });
    }
  }

  api.runtime.onMessage.addListener((message, sender) => {
    if (sender.id !== api.runtime.id || !message || message.kind !== 'waiting') return;
    const waiting = unanswered.get(message.request);
    if (!waiting || waiting.reported) return;
    waiting.reported = true;
    post({ kind: 'waiting', id: waiting.id });
  });

  window.addEventListener('message', (event) => {
    if (event.source !== window || typeof event.data !== 'string') return;
    if (event.data.length > MAX_PAGE_MESSAGE_CHARS) return;
    let message;
    try {
      message = JSON.parse(event.data);
    } catch (error) {
      return;
    }
    if (!message || message.channel !== CHANNEL || message.kind !== 'request') return;
    if (!Number.isSafeInteger(message.id) || typeof message.method !== 'string') return;
    /** @type {number} */
    const id = message.id;
    const request = nextRequest++;
    unanswered.set(request, { id, reported: false });
    /** @param {unknown} reply */
    function settle(reply) {
      unanswered.delete(request);
      answer(id, reply);
    }
    /** @type {import('../background/requests_from_pages.js').BridgeRequest} */
    const toBackground = { method: message.method, request };
    try {
      api.runtime.sendMessage(toBackground).then(settle, (error) => settle(unavailable(textOf(error))));
    } catch (error) {
      // The extension was updated or removed while the page stayed open.
      settle(unavailable(textOf(error)));
    }
  });
}());
