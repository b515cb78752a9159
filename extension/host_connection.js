// The one kept connection to the native host com.quorixgc.vl_marker. Each new port
// first says hello, which tells the extension the host's protocol level; every request
// then carries an id, and answers are matched to requests by the id they echo. A
// level-1 host echoes none and answers in order, so an answer without id settles the
// oldest request waiting.
import './page_errors.js';

const api = globalThis.browser || globalThis.chrome;
const ERRORS = globalThis.vlMarkerPageErrors;
const HOST_NAME = 'com.quorixgc.vl_marker';
const PROTOCOL_LEVEL = 2;

let connection = null;
let lastId = 0;

function errorAnswer(error, detail) {
  return { error: detail ? error.text + ': ' + detail : error.text, code: error.code };
}

function disconnectCause(port) {
  // Firefox reports the cause on the port, Chromium in runtime.lastError.
  const error = port.error || api.runtime.lastError;
  return error && error.message ? error.message : 'Native host has exited.';
}

// Settles everything still waiting on `current` with the same host-unavailable answer;
// later requests on it get that answer too. Idempotent.
function close(current, cause) {
  if (current.closed) return;
  current.closed = errorAnswer(ERRORS.HostUnavailable, cause);
  if (connection === current) connection = null;
  for (const settle of current.waiting.values()) settle(current.closed);
  current.waiting.clear();
}

function receive(current, answer) {
  const byId = answer && Number.isSafeInteger(answer.id);
  const id = byId ? answer.id : current.waiting.keys().next().value;
  const settle = current.waiting.get(id);
  if (!settle) return;
  current.waiting.delete(id);
  settle(answer);
}

function send(current, request) {
  if (current.closed) return Promise.resolve(current.closed);
  return new Promise((resolve) => {
    const id = ++lastId;
    current.waiting.set(id, resolve);
    try {
      current.port.postMessage({ ...request, id });
    } catch (error) {
      close(current, String(error && error.message || error));
    }
  });
}

// A host at level 2 or above names its level; one that does not know hello is level 1.
function levelOf(answer) {
  if (answer && Number.isSafeInteger(answer.protocol) && answer.protocol >= 1) {
    return answer.protocol;
  }
  return 1;
}

// A connection that never opened: everything asked of it gets host-unavailable.
function unopened(error) {
  const closed = errorAnswer(ERRORS.HostUnavailable, String(error && error.message || error));
  return { port: null, waiting: new Map(), closed, level: Promise.resolve(0) };
}

function connected() {
  if (connection) return connection;
  let port;
  try {
    port = api.runtime.connectNative(HOST_NAME);
  } catch (error) {
    return unopened(error);
  }
  const current = { port, waiting: new Map(), closed: null };
  current.port.onMessage.addListener((answer) => receive(current, answer));
  current.port.onDisconnect.addListener((port) => close(current, disconnectCause(port)));
  connection = current;
  const hello = { method: 'hello', protocol: PROTOCOL_LEVEL, version: api.runtime.getManifest().version };
  current.level = send(current, hello).then((answer) => (current.closed ? 0 : levelOf(answer)));
  return current;
}

// Sends `request` (an object, given an id here) to the host once hello is answered;
// resolves with the host's answer as it sent it, or `{error, code}` from the extension:
// host-unavailable when the host cannot be reached or exits first, host-too-old when
// its level is below `minimumLevel`. Never rejects.
export async function askHost(request, minimumLevel = 1) {
  const current = connected();
  const level = await current.level;
  if (current.closed) return current.closed;
  if (level < minimumLevel) return errorAnswer(ERRORS.HostTooOld);
  return send(current, request);
}
