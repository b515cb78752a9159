// @ts-check
// vl_marker for sites: this computer's identifier through whichever path the browser
// has, the extension's window.vlMarker or the NPAPI plug-in, with one error shape.
// Dependency-free. The classic-script build (vl-marker.classic.js, global
// vlMarkerClient) is generated from this file: keep each export a top-level
// `export function` or `export const`.

const MIME_TYPE = 'application/x-quorixgc';

// The codes and texts a page can be given, one row per text, as protocol/page_errors.h
// has them (a test compares the two). Several texts may share a code.
export const errors = Object.freeze([
  ['unknown-method', 'Unknown method'],
  ['origin-not-allowed', 'Origin not allowed'],
  ['malformed-request', 'Malformed JSON'],
  ['malformed-request', 'Request is not a JSON object'],
  ['malformed-request', 'Request has no method text'],
  ['malformed-request', 'Request origin is not text'],
  ['malformed-request', 'Request id is not an integer from 1 to 2^53-1'],
  ['malformed-request', 'Request userAllowed is not true or false'],
  ['malformed-request', 'Message too long'],
  ['malformed-request', 'Truncated message'],
  ['internal-error', 'Internal error'],
  ['internal-error', 'Stored identifier too long to send'],
  ['internal-error', 'Origin policy too long to send'],
  ['consent-required', 'The user has not allowed this site'],
  ['not-allowed-by-user', 'The user did not allow this site to read the computer identifier'],
  ['host-unavailable', 'vl_marker host unavailable'],
  ['host-too-old', 'The vl_marker native host on this computer is too old: update vl_marker'],
  ['no-identifier', 'No identifier is stored for this computer'],
  ['too-many-requests', 'Too many requests from this page'],
  ['insecure-context', 'This page is not a secure context: serve it over https'],
  ['not-installed', 'vl_marker is not installed'],
  ['plugin-not-running', 'The vl_marker plug-in is installed but not running'],
  ['timeout', 'No answer from vl_marker in time'],
].map((row) => Object.freeze({ code: row[0], text: row[1] })));

/** @typedef {Error & {code: string, cause?: unknown}} VlMarkerError */
/**
 * What the extension's content script defines as window.vlMarker.
 * @typedef {{getCID(options: {onWaitingForUser: () => void}): Promise<string>}} ExtensionApi
 */
/** A plug-in element once the browser has started the plug-in. @typedef {HTMLEmbedElement & {getCID(): string}} PluginElement */

// An error text with no row of its own: the path failed in a way it did not name.
const UNNAMED_CODE = 'internal-error';

/**
 * @param {string} code @param {string} [message] @param {unknown} [cause]
 * @returns {VlMarkerError}
 */
function failure(code, message, cause) {
  const error = /** @type {VlMarkerError} */ (new Error(message || textOf(code)));
  error.code = code;
  if (cause !== undefined) error.cause = cause;
  return error;
}

/** @param {string} code */
function textOf(code) {
  for (const row of errors) if (row.code === code) return row.text;
  return code;
}

// The code of an error text: its row's, also where a cause follows the text after ': '
// (as "vl_marker host unavailable: Native host has exited." does).
/** @param {string} message */
function codeOfText(message) {
  for (const row of errors) {
    if (message === row.text || message.startsWith(row.text + ': ')) return row.code;
  }
  return UNNAMED_CODE;
}

// Either path's failure as one shape: the code it carried, else the code of its text.
/** @param {any} thrown whatever the path threw */
function asFailure(thrown) {
  const message = thrown && typeof thrown.message === 'string' ? thrown.message : String(thrown);
  const code = thrown && typeof thrown.code === 'string' && thrown.code !== ''
    ? thrown.code : codeOfText(message);
  return failure(code, message, thrown);
}

/** @returns {ExtensionApi | null} */
function extension() {
  /** @type {ExtensionApi | undefined} */
  const api = typeof window !== 'undefined' ? /** @type {any} */ (window).vlMarker : undefined;
  return api && typeof api.getCID === 'function' ? api : null;
}

// A page that is not a secure context, or is on file: or an opaque origin (which
// browsers count as secure, the extension never), is never answered by the extension,
// which some browsers do not even run there (Firefox on file:). Browsers without the
// flag are old enough to count as secure.
function insecurePage() {
  if (typeof globalThis === 'undefined') return false;
  if (globalThis.isSecureContext === false || globalThis.origin === 'null') return true;
  return typeof location !== 'undefined' && location.protocol === 'file:';
}

function pluginListed() {
  const types = typeof navigator !== 'undefined' ? navigator.mimeTypes : undefined;
  // Indexed by name, as every browser's MimeTypeArray (and a page's stand-in) allows.
  return Boolean(types && /** @type {any} */ (types)[MIME_TYPE]);
}

// Which path getCID() would take now. The extension defines window.vlMarker before the
// page's first script; both are looked up at each call, never at import.
export function detect() {
  if (extension()) return 'extension';
  if (pluginListed()) return 'plug-in';
  return 'none';
}

/** @type {HTMLEmbedElement | null} */
let embed = null;

// The one element the plug-in runs in. Off-screen and 1 px, not display:none: a browser
// never starts a plug-in whose element is not rendered.
/** @returns {HTMLEmbedElement} */
function pluginElement() {
  if (!embed) {
    embed = document.createElement('embed');
    embed.type = MIME_TYPE;
    embed.setAttribute('aria-hidden', 'true');
    embed.style.cssText = 'position:absolute;left:-10000px;top:0;width:1px;height:1px';
  }
  if (!document.documentElement.contains(embed)) {
    (document.body || document.documentElement).appendChild(embed);
  }
  return embed;
}

// A plug-in element gets its methods once the browser starts the plug-in, which it may
// do a little after insertion, or only after the user allows it (click-to-play).
const START_CHECKS = 5;
const START_CHECK_INTERVAL_MS = 40;

/** @returns {Promise<PluginElement>} */
function startedPlugin() {
  return new Promise((resolve, reject) => {
    let checks = 0;
    const check = () => {
      const element = /** @type {Partial<PluginElement>} */ (pluginElement());
      if (typeof element.getCID === 'function') {
        resolve(/** @type {PluginElement} */ (element));
      } else if (++checks >= START_CHECKS) {
        reject(failure('plugin-not-running'));
      } else {
        setTimeout(check, START_CHECK_INTERVAL_MS);
      }
    };
    setTimeout(check, 0);
  });
}

function askPlugin() {
  return startedPlugin().then((element) => {
    try {
      return element.getCID();
    } catch (thrown) {
      throw asFailure(thrown);
    }
  });
}

/** @param {ExtensionApi} api @param {() => void} onWaitingForUser */
function askExtension(api, onWaitingForUser) {
  try {
    return Promise.resolve(api.getCID({ onWaitingForUser }))
      .catch((thrown) => { throw asFailure(thrown); });
  } catch (thrown) {
    return Promise.reject(asFailure(thrown));
  }
}

/** @param {unknown} value */
function checkedIdentifier(value) {
  if (typeof value !== 'string' || value === '') throw failure('no-identifier');
  return value;
}

// The longest delay setTimeout keeps; a longer one would fire at once.
const MAX_TIMEOUT_MS = 2147483647;

// getCID({ timeout, onWaitingForUser }): a Promise of the identifier text, or a rejection
// with an Error whose .code names the cause. `timeout` (milliseconds; none by default,
// also Infinity) bounds the wait for an answer, but not the user's decision: once the
// extension reports that it is asking the user, only the user ends the wait, and
// `onWaitingForUser` is called, once.
/**
 * @param {{timeout?: number, onWaitingForUser?: () => void}} [options]
 * @returns {Promise<string>}
 */
export function getCID(options) {
  const { timeout, onWaitingForUser } = options || {};
  if (!(timeout === undefined || timeout === Infinity ||
        (typeof timeout === 'number' && timeout > 0 && timeout <= MAX_TIMEOUT_MS))) {
    return Promise.reject(
      new TypeError('getCID: timeout must be a positive number of milliseconds'));
  }
  return new Promise((resolve, reject) => {
    /** @type {ReturnType<typeof setTimeout> | null} */
    let timer = null;
    let waiting = false;
    let settled = false;
    /** @template T @param {(value: T) => void} finish @param {T} value */
    const settle = (finish, value) => {
      if (settled) return;
      settled = true;
      if (timer !== null) clearTimeout(timer);
      finish(value);
    };
    const waitingForUser = () => {
      if (settled || waiting) return;
      waiting = true;
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (typeof onWaitingForUser === 'function') {
        try {
          onWaitingForUser();
        } catch (ignored) {
          // The page's own callback failing is no failure of the call.
        }
      }
    };
    if (timeout !== undefined && timeout !== Infinity) {
      timer = setTimeout(() => settle(reject, failure('timeout')), timeout);
    }
    const api = extension();
    let answer;
    if (api) {
      answer = askExtension(api, waitingForUser);
    } else if (pluginListed()) {
      answer = askPlugin();
    } else if (insecurePage()) {
      answer = Promise.reject(failure('insecure-context'));
    } else {
      answer = Promise.reject(failure('not-installed'));
    }
    answer.then(checkedIdentifier).then((cid) => settle(resolve, cid),
                                        (error) => settle(reject, error));
  });
}
