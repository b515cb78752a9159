// @ts-check
// The one kept connection to the native host com.quorixgc.vl_marker. Each new port
// first says hello, which tells the extension the host's protocol level; every request
// then carries an id, and answers are matched to requests by the id they echo. A
// level-1 host echoes none and answers in order, so an answer without id settles the
// oldest request waiting.
import '../shared/page_errors.js';

const ERRORS = globalThis.vlMarkerPageErrors;
const HOST_NAME = 'com.quorixgc.vl_marker';
const PROTOCOL_LEVEL = 2;

/**
 * What the background asks the host; the connection adds the id.
 * @typedef {{method: 'hello', protocol: number, version: string}
 *   | {method: 'policy'}
 *   | {method: 'getCID', origin: string, userAllowed?: boolean}} HostRequest
 */

/**
 * An allow-list entry as the host describes it.
 * @typedef {{entry: string, allowed: boolean, reason?: string}} PolicyEntry
 */

/**
 * What the host, or the connection for it, answers: an identifier, the policy in
 * force, hello's level, or an error with its code. `id` echoes the request's, from a
 * host at level 2 or above.
 * @typedef {{
 *   id?: number,
 *   cid?: string,
 *   protocol?: number,
 *   policy?: {inForce: boolean, source: string, fault?: string | null, entries?: PolicyEntry[]},
 *   error?: string,
 *   code?: string
 * }} HostAnswer
 */

/**
 * @typedef {{
 *   port: chrome.runtime.Port | null,
 *   waiting: Map<number, (answer: HostAnswer) => void>,
 *   closed: HostAnswer | null,
 *   level: Promise<number>
 * }} Connection
 */

/**
 * @param {PageError} error
 * @param {string} [detail]
 * @returns {HostAnswer}
 */
function errorAnswer(error, detail) {
  return { error: detail ? error.text + ': ' + detail : error.text, code: error.code };
}

/** @param {unknown} error */
function textOf(error) {
  const message = error instanceof Object && 'message' in error ? error.message : undefined;
  return String(message || error);
}

/**
 * A host at level 2 or above names its level; one that does not know hello is level 1.
 * @param {HostAnswer} answer
 */
function levelOf(answer) {
  if (answer && Number.isSafeInteger(answer.protocol) && Number(answer.protocol) >= 1) {
    return Number(answer.protocol);
  }
  return 1;
}

/**
 * `runtime` is the extension API's runtime namespace (connectNative, lastError,
 * getManifest). One connection is kept until the host goes; the next request opens a
 * new one.
 * @param {chrome.runtime.Runtime} runtime
 */
export function createHostConnection(runtime) {
  /** @type {Connection | null} */
  let connection = null;
  let lastId = 0;

  /** @param {chrome.runtime.Port} port */
  function disconnectCause(port) {
    // Firefox reports the cause on the port, Chromium in runtime.lastError.
    const error = port.error || runtime.lastError;
    return error && error.message ? error.message : 'Native host has exited.';
  }

  // Settles everything still waiting on `current` with the same host-unavailable answer;
  // later requests on it get that answer too. Idempotent.
  /** @param {Connection} current @param {string} cause */
  function close(current, cause) {
    if (current.closed) return;
    const closed = errorAnswer(ERRORS.HostUnavailable, cause);
    current.closed = closed;
    if (connection === current) connection = null;
    for (const settle of current.waiting.values()) settle(closed);
    current.waiting.clear();
  }

  /** @param {Connection} current @param {HostAnswer} answer */
  function receive(current, answer) {
    const byId = answer && Number.isSafeInteger(answer.id);
    const id = byId ? Number(answer.id) : current.waiting.keys().next().value;
    if (id === undefined) return;
    const settle = current.waiting.get(id);
    if (!settle) return;
    current.waiting.delete(id);
    settle(answer);
  }

  /**
   * @param {Connection} current
   * @param {HostRequest} request
   * @returns {Promise<HostAnswer>}
   */
  function send(current, request) {
    const port = current.port;
    // A connection that never opened has no port and is closed from the start.
    if (current.closed || !port) return Promise.resolve(current.closed || errorAnswer(ERRORS.HostUnavailable));
    return new Promise((resolve) => {
      const id = ++lastId;
      current.waiting.set(id, resolve);
      try {
        port.postMessage({ ...request, id });
      } catch (error) {
        close(current, textOf(error));
      }
    });
  }

  /**
   * A connection that never opened: everything asked of it gets host-unavailable.
   * @param {unknown} error
   * @returns {Connection}
   */
  function unopened(error) {
    const closed = errorAnswer(ERRORS.HostUnavailable, textOf(error));
    return { port: null, waiting: new Map(), closed, level: Promise.resolve(0) };
  }

  /** @returns {Connection} */
  function connected() {
    if (connection) return connection;
    let port;
    try {
      port = runtime.connectNative(HOST_NAME);
    } catch (error) {
      return unopened(error);
    }
    /** @type {Connection} */
    const current = { port, waiting: new Map(), closed: null, level: Promise.resolve(0) };
    port.onMessage.addListener((answer) => receive(current, answer));
    port.onDisconnect.addListener((gone) => close(current, disconnectCause(gone)));
    connection = current;
    const hello = { method: /** @type {const} */ ('hello'), protocol: PROTOCOL_LEVEL,
                    version: runtime.getManifest().version };
    current.level = send(current, hello).then((answer) => (current.closed ? 0 : levelOf(answer)));
    return current;
  }

  /**
   * Sends `request` (given an id here) to the host once hello is answered; resolves
   * with the host's answer as it sent it, or `{error, code}` from the extension:
   * host-unavailable when the host cannot be reached or exits first, host-too-old when
   * its level is below `minimumLevel`. Never rejects.
   * @param {HostRequest} request
   * @param {number} [minimumLevel]
   * @returns {Promise<HostAnswer>}
   */
  async function ask(request, minimumLevel = 1) {
    const current = connected();
    const level = await current.level;
    if (current.closed) return current.closed;
    if (level < minimumLevel) return errorAnswer(ERRORS.HostTooOld);
    return send(current, request);
  }

  return { ask };
}
