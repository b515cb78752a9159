// @ts-check
// The consent prompt's page, in a popup window of the extension's own. It asks the
// background which pair it is for; the background answers only the window it opened.
import '../shared/extension_api.js';
import { localize, message } from '../shared/localize.js';

const api = globalThis.vlMarkerExtensionApi;
// Allow stays disabled for a moment after the window appears, so that a click aimed at
// the page beneath cannot land on it.
const ALLOW_DELAY_MS = 600;

/** @typedef {import('../background/prompt_windows.js').PromptMessage} PromptMessage */

/**
 * The origins as bold text inside the localized sentence.
 * @param {import('../background/prompt_windows.js').PromptPair} pair
 */
function showAsks(pair) {
  const framed = pair.origin !== pair.topOrigin;
  const marks = framed ? ['\u0001', '\u0002'] : ['\u0001'];
  const text = message(framed ? 'promptAsksFrame' : 'promptAsks', marks);
  /** @type {Record<string, string>} */
  const origins = { '\u0001': pair.origin, '\u0002': pair.topOrigin };
  const asks = /** @type {HTMLElement} */ (document.getElementById('asks'));
  for (const part of text.split(/([\u0001\u0002])/)) {
    const origin = origins[part];
    if (origin) {
      const name = document.createElement('span');
      name.className = 'origin';
      name.textContent = origin;
      asks.append(name);
    } else {
      asks.append(part);
    }
  }
}

async function start() {
  localize(document);
  /** @type {PromptMessage} */
  const ready = { kind: 'prompt-ready' };
  const pair = await api.runtime.sendMessage(ready);
  if (!pair || typeof pair.origin !== 'string') {
    window.close();
    return;
  }
  showAsks(pair);
  const block = /** @type {HTMLButtonElement} */ (document.getElementById('block'));
  const allow = /** @type {HTMLButtonElement} */ (document.getElementById('allow'));
  /** @param {'allow' | 'block'} decision */
  const answer = (decision) => () => {
    block.disabled = allow.disabled = true;
    /** @type {PromptMessage} */
    const chosen = { kind: 'prompt-answer', decision };
    // A background that no longer knows this window (it was restarted) closes nothing.
    api.runtime.sendMessage(chosen).then((reply) => {
      if (!reply) window.close();
    }, () => window.close());
  };
  block.addEventListener('click', answer('block'));
  allow.addEventListener('click', answer('allow'));
  // Escape closes the window, which refuses as closing it any other way does.
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') window.close();
  });
  block.disabled = false;
  block.focus();
  setTimeout(() => { allow.disabled = false; }, ALLOW_DELAY_MS);
  document.body.dataset.ready = 'true';
}

start();
