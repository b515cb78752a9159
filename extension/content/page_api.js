// @ts-check
// Runs in the page's own world before any of its scripts: defines
// window.vlMarker.getCID(options), a Promise of this computer's identifier text,
// rejected with an Error whose .code names the cause (for example origin-not-allowed,
// host-too-old). options.onWaitingForUser, if a function, is called once when the user
// is being asked for this call, never after it settled; it stays in this world.
// Requests go to this extension's bridge script through window messages; the bridge
// and the background, not this script, decide what the host is told about the caller.

/**
 * @typedef {{
 *   resolve: (cid: string) => void,
 *   reject: (error: Error) => void,
 *   onWaiting: unknown
 * }} Waiter
 */

(function () {
  'use strict';
  const CHANNEL = 'com.quorixgc.vl_marker';
  // Kept before the page can replace them.
  const post = window.postMessage.bind(window);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const PageError = Error;
  /** @type {Map<number, Waiter>} */
  const pending = new Map();
  let nextId = 1;

  /** @param {{error?: unknown, code?: unknown}} message */
  function rejection(message) {
    const error = /** @type {Error & {code?: string}} */ (new PageError(String(message.error)));
    error.code = typeof message.code === 'string' ? message.code : 'internal-error';
    return error;
  }

  window.addEventListener('message', (event) => {
    if (event.source !== window || typeof event.data !== 'string') return;
    let message;
    try {
      message = parse(event.data);
    } catch (error) {
      return;
    }
    if (!message || message.channel !== CHANNEL) return;
    const waiter = pending.get(message.id);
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

  /** @param {Waiter} waiter */
  function reportWaiting(waiter) {
    const onWaiting = waiter.onWaiting;
    waiter.onWaiting = null;
    if (typeof onWaiting !== 'function') return;
    try {
      onWaiting();
    } catch (error) {
      // The page's callback failing is no failure of the call.
    }
  }

  /**
   * The page's callback, read once; options that cannot be read give none.
   * @param {any} options whatever the page passed
   * @returns {unknown}
   */
  function callbackOf(options) {
    try {
      return options ? options.onWaitingForUser : undefined;
    } catch (error) {
      return undefined;
    }
  }

  /**
   * @param {string} method @param {unknown} onWaiting
   * @returns {Promise<string>}
   */
  function ask(method, onWaiting) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject, onWaiting });
      /** @type {PageRequestMessage} */
      const request = { channel: CHANNEL, kind: 'request', id, method };
      post(stringify(request), '*');
    });
  }

  Object.defineProperty(window, 'vlMarker', {
    value: Object.freeze({
      /** @param {{onWaitingForUser?: () => void}} [options] */
      getCID: function getCID(options) { return ask('getCID', callbackOf(options)); }
    }),
    enumerable: false,
    configurable: false,
    writable: false
  });
}());
