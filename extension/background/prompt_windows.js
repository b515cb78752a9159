// @ts-check
// The consent prompt as the background sees it: the extension's own page prompt.html in
// a popup window of its own, never part of a web page. One prompt is open at a time.
// Pairs wait their turn by the top-level site they are asked from: sites take turns,
// each site may have a few pairs waiting and all sites together a bounded number, so a
// page with many frames cannot pile up windows, cannot hold back another site's prompt
// by more than its own one open, and learns from a refusal only that its own site has
// too many waiting. The prompt page learns which pair it is for by asking the
// background, and only a prompt page in the window opened for that pair can answer.
import { siteOf } from '../shared/origins.js';
import { createFairQueue } from './fair_queue.js';

const PROMPT_PAGE = 'pages/prompt.html';
export const PROMPTS_PER_SITE = 4;
// Reached only when eight sites fill their shares at once; then a ninth is refused.
export const PROMPTS_IN_ALL = 32;
const WINDOW_SIZE = { width: 520, height: 560 };

/** @typedef {'allow' | 'block' | 'dismissed' | 'failed' | 'busy'} PromptChoice */
/** The pair a prompt asks about. @typedef {{origin: string, topOrigin: string}} PromptPair */
/**
 * What the prompt page sends the background.
 * @typedef {{kind: 'prompt-ready'} | {kind: 'prompt-answer', decision: 'allow' | 'block'}} PromptMessage
 */
/**
 * What the background answers the prompt page: its pair, that its answer is taken, or
 * null for a window it did not open for a pair.
 * @typedef {PromptPair | {done: true} | null} PromptReply
 */
/**
 * @typedef {PromptPair & {
 *   windowId: number | undefined,
 *   removedWhileOpening: Set<number>,
 *   opened: Promise<void>,
 *   settle: (choice: PromptChoice) => void
 * }} OpenPrompt
 */

/**
 * `api` is the browser's extension API object (its runtime and windows namespaces).
 * @param {{runtime: Pick<chrome.runtime.Runtime, 'getURL'>, windows: chrome.windows.Windows}} api
 */
export function createPromptWindows(api) {
  const promptUrl = api.runtime.getURL(PROMPT_PAGE);
  /** @type {OpenPrompt | null} */
  let current = null;
  const queue = createFairQueue({ running: 1, perKey: PROMPTS_PER_SITE, total: PROMPTS_IN_ALL });

  /** @param {PromptChoice} choice */
  function finish(choice) {
    const prompt = current;
    if (!prompt) return;
    current = null;
    prompt.settle(choice);
    if (choice !== 'dismissed' && choice !== 'failed' && prompt.windowId !== undefined) {
      api.windows.remove(prompt.windowId).catch(() => {});
    }
  }

  // The user can close the prompt before windows.create resolves; its removal comes
  // before the prompt knows its window's id, and is matched once the id is known, or
  // the prompt would wait for a close that has already happened, holding every site's
  // turn behind it.
  api.windows.onRemoved.addListener((windowId) => {
    if (!current) return;
    if (current.windowId === undefined) current.removedWhileOpening.add(windowId);
    else if (current.windowId === windowId) finish('dismissed');
  });

  /**
   * @param {string} origin @param {string} topOrigin
   * @returns {Promise<PromptChoice>}
   */
  function show(origin, topOrigin) {
    return new Promise((settle) => {
      /** @type {OpenPrompt} */
      const prompt = { origin, topOrigin, windowId: undefined, removedWhileOpening: new Set(),
                       opened: Promise.resolve(), settle };
      current = prompt;
      prompt.opened = api.windows
        .create({ url: promptUrl, type: 'popup', focused: true, ...WINDOW_SIZE })
        .then((created) => {
          prompt.windowId = created.id;
          const closedAlready = created.id !== undefined && prompt.removedWhileOpening.has(created.id);
          prompt.removedWhileOpening.clear();
          if (closedAlready && current === prompt) finish('dismissed');
        }, () => { if (current === prompt) finish('failed'); });
    });
  }

  /**
   * "allow", "block", "dismissed" (closed), "failed" (no window could open) or "busy".
   * onQueued(), unless busy, is called before this returns: the pair's prompt opens or
   * waits its turn, and the user will be asked.
   * @param {string} origin @param {string} topOrigin @param {() => void} [onQueued]
   * @returns {Promise<PromptChoice>}
   */
  function ask(origin, topOrigin, onQueued = () => {}) {
    const turn = queue.run(siteOf(topOrigin), () => show(origin, topOrigin));
    if (turn === null) return Promise.resolve('busy');
    onQueued();
    return turn;
  }

  /**
   * The prompt for the window a prompt page is in, or null.
   * @param {chrome.runtime.MessageSender} sender
   */
  async function promptOf(sender) {
    if (!current || sender.url !== promptUrl || !sender.tab) return null;
    const prompt = current;
    await prompt.opened;
    return prompt === current && sender.tab.windowId === prompt.windowId ? prompt : null;
  }

  /**
   * Messages from prompt.html: {kind:"prompt-ready"} answers the pair,
   * {kind:"prompt-answer", decision:"allow"|"block"} settles it.
   * @param {PromptMessage} message @param {chrome.runtime.MessageSender} sender
   * @returns {Promise<PromptReply>}
   */
  async function handle(message, sender) {
    const prompt = await promptOf(sender);
    if (!prompt) return null;
    if (message.kind === 'prompt-ready') {
      return { origin: prompt.origin, topOrigin: prompt.topOrigin };
    }
    if (message.kind === 'prompt-answer' && (message.decision === 'allow' || message.decision === 'block')) {
      finish(message.decision);
      return { done: true };
    }
    return null;
  }

  return { ask, handle };
}

/** @typedef {ReturnType<typeof createPromptWindows>} PromptWindows */
