// @ts-check
// What a page may ask of the extension, and how much at once; and who asks, from the
// browser's record of the sender. A page's message is checked here and a new request is
// built from it; nothing else the page wrote is passed on. Refusals are answered in that
// page alone and never reach the host.
import '../shared/page_errors.js';

const ERRORS = globalThis.vlMarkerPageErrors;

/**
 * What the bridge sends the background for a page's call: the method, and the bridge's
 * own number for the request. Until checked here it is only what some sender wrote.
 * @typedef {{method: string, request: number}} BridgeRequest
 */

/**
 * What the background answers the bridge: the identifier, or an error with its code.
 * @typedef {{cid: string} | {error: string, code: string}} PageAnswer
 */

/**
 * What the background tells the frame that sent request number `request`: the user is
 * being asked for it.
 * @typedef {{kind: 'waiting', request: number}} WaitingReport
 */

export const PAGE_METHODS = Object.freeze(['getCID']);
// The bridge sends {"method": M, "request": N}; the longest known method and N up to
// 2^53-1 fit with room to spare.
export const MAX_MESSAGE_CHARS = 256;
export const MAX_WAITING_PER_PAGE = 16;

/**
 * @param {PageError} error
 * @returns {{error: string, code: string}}
 */
export function refusal(error) {
  return { error: error.text, code: error.code };
}

/**
 * The method a page's message asks for, and the bridge's number for the request (to
 * tell its frame that the call waits for the user; null if none); or the refusal to
 * answer it with. The number is the bridge's own, never the page's.
 * @param {unknown} message
 * @returns {{refused: PageAnswer} | {refused?: undefined, method: string, request: number | null}}
 */
export function readPageRequest(message) {
  if (!message || typeof message !== 'object' || Array.isArray(message)) {
    return { refused: refusal(ERRORS.NotAnObject) };
  }
  let size;
  try {
    size = JSON.stringify(message).length;
  } catch (error) {
    return { refused: refusal(ERRORS.NotAnObject) };
  }
  if (size > MAX_MESSAGE_CHARS) return { refused: refusal(ERRORS.MessageTooLong) };
  const { method, request } = /** @type {Partial<Record<keyof BridgeRequest, unknown>>} */ (message);
  if (typeof method !== 'string') return { refused: refusal(ERRORS.MethodNotText) };
  if (!PAGE_METHODS.includes(method)) return { refused: refusal(ERRORS.UnknownMethod) };
  const number = typeof request === 'number' && Number.isSafeInteger(request) && request > 0 ? request : null;
  return { method, request: number };
}

/**
 * The origin of the frame that sent the message, as the browser recorded it.
 * @param {chrome.runtime.MessageSender} sender
 */
export function senderOrigin(sender) {
  if (typeof sender.origin === 'string') return sender.origin;
  try {
    return new URL(String(sender.url)).origin;
  } catch (error) {
    return 'null';
  }
}

/**
 * The origin of the top-level page the sender's frame is in, as the browser recorded
 * it; `origin` is the sender's own, from senderOrigin().
 * @param {chrome.runtime.MessageSender} sender
 * @param {string} origin
 */
export function senderTopOrigin(sender, origin) {
  if (sender.frameId === 0) return origin;
  try {
    return new URL(String(sender.tab && sender.tab.url)).origin;
  } catch (error) {
    return 'null';
  }
}

/**
 * One key per document: its tab and frame, and the document's own id where the browser
 * gives one.
 * @param {chrome.runtime.MessageSender} sender
 */
function pageKey(sender) {
  const tab = sender.tab ? sender.tab.id : 'no-tab';
  return `${tab}/${sender.frameId}/${sender.documentId || sender.url}`;
}

// Bounds how many requests of one document wait at once.
export function createPageLimiter() {
  /** @type {Map<string, number>} */
  const waitingPerPage = new Map();

  /**
   * Runs `answer()` for the page unless MAX_WAITING_PER_PAGE of its requests wait
   * already; resolves with its answer or with too-many-requests.
   * @param {chrome.runtime.MessageSender} sender
   * @param {() => Promise<PageAnswer>} answer
   * @returns {Promise<PageAnswer>}
   */
  async function within(sender, answer) {
    const key = pageKey(sender);
    const waiting = waitingPerPage.get(key) || 0;
    if (waiting >= MAX_WAITING_PER_PAGE) return refusal(ERRORS.TooManyRequests);
    waitingPerPage.set(key, waiting + 1);
    try {
      return await answer();
    } finally {
      const left = (waitingPerPage.get(key) || 1) - 1;
      if (left > 0) waitingPerPage.set(key, left);
      else waitingPerPage.delete(key);
    }
  }

  return { within };
}

/**
 * What a page is told of the host's answer to getCID: the identifier, or an error with
 * its code.
 * @param {import('./host_connection.js').HostAnswer} hostAnswer
 * @returns {PageAnswer}
 */
export function pageAnswer(hostAnswer) {
  if (hostAnswer && typeof hostAnswer.cid === 'string') {
    return hostAnswer.cid ? { cid: hostAnswer.cid } : refusal(ERRORS.NoIdentifier);
  }
  if (hostAnswer && typeof hostAnswer.error === 'string') {
    const code = typeof hostAnswer.code === 'string' ? hostAnswer.code : ERRORS.Internal.code;
    return { error: hostAnswer.error, code };
  }
  return refusal(ERRORS.Internal);
}
