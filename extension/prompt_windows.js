// The consent prompt as the background sees it: the extension's own page prompt.html in
// a popup window of its own, never part of a web page. One prompt is open at a time.
// Pairs wait their turn by the top-level site they are asked from: sites take turns,
// each site may have a few pairs waiting and all sites together a bounded number, so a
// page with many frames cannot pile up windows, cannot hold back another site's prompt
// by more than its own one open, and learns from a refusal only that its own site has
// too many waiting. The prompt page learns which pair it is for by asking the
// background, and only a prompt page in the window opened for that pair can answer.
import { createFairQueue } from './background/fair_queue.js';
import { siteOf } from './shared/origins.js';

const PROMPT_PAGE = 'prompt.html';
export const PROMPTS_PER_SITE = 4;
// Reached only when eight sites fill their shares at once; then a ninth is refused.
export const PROMPTS_IN_ALL = 32;
const WINDOW_SIZE = { width: 520, height: 560 };

export function createPromptWindows(api) {
  const promptUrl = api.runtime.getURL(PROMPT_PAGE);
  let current = null;  // {origin, topOrigin, windowId, opened, settle}
  const queue = createFairQueue({ running: 1, perKey: PROMPTS_PER_SITE, total: PROMPTS_IN_ALL });

  function finish(choice) {
    const prompt = current;
    if (!prompt) return;
    current = null;
    prompt.settle(choice);
    if (choice !== 'dismissed' && choice !== 'failed' && prompt.windowId !== undefined) {
      api.windows.remove(prompt.windowId).catch(() => {});
    }
  }

  api.windows.onRemoved.addListener((windowId) => {
    if (current && current.windowId === windowId) finish('dismissed');
  });

  function show(origin, topOrigin) {
    return new Promise((settle) => {
      current = { origin, topOrigin, windowId: undefined, settle };
      const prompt = current;
      prompt.opened = api.windows
        .create({ url: promptUrl, type: 'popup', focused: true, ...WINDOW_SIZE })
        .then((created) => { prompt.windowId = created.id; },
              () => { if (current === prompt) finish('failed'); });
    });
  }

  // "allow", "block", "dismissed" (closed), "failed" (no window could open) or "busy".
  // onQueued(), unless busy, is called before this returns: the pair's prompt opens or
  // waits its turn, and the user will be asked.
  function ask(origin, topOrigin, onQueued = () => {}) {
    const turn = queue.run(siteOf(topOrigin), () => show(origin, topOrigin));
    if (turn === null) return Promise.resolve('busy');
    onQueued();
    return turn;
  }

  // The prompt for the window a prompt page is in, or null.
  async function promptOf(sender) {
    if (!current || sender.url !== promptUrl || !sender.tab) return null;
    const prompt = current;
    await prompt.opened;
    return prompt === current && sender.tab.windowId === prompt.windowId ? prompt : null;
  }

  // Messages from prompt.html: {kind:"prompt-ready"} answers the pair,
  // {kind:"prompt-answer", decision:"allow"|"block"} settles it.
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
