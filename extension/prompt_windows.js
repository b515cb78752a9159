// The consent prompt as the background sees it: the extension's own page prompt.html in
// a popup window of its own, never part of a web page. One prompt is open at a time;
// pairs that wait behind it are bounded, so a page with many frames cannot pile up
// windows. The prompt page learns which pair it is for by asking the background, and
// only a prompt page in the window opened for that pair can answer.

const PROMPT_PAGE = 'prompt.html';
const MAX_WAITING = 8;
const WINDOW_SIZE = { width: 520, height: 560 };

export function createPromptWindows(api) {
  const promptUrl = api.runtime.getURL(PROMPT_PAGE);
  let current = null;  // {origin, topOrigin, windowId, opened, settle}
  let queue = Promise.resolve();
  let waiting = 0;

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
    if (waiting >= MAX_WAITING) return Promise.resolve('busy');
    waiting++;
    onQueued();
    const turn = queue.then(() => show(origin, topOrigin));
    queue = turn.catch(() => {});
    return turn.finally(() => { waiting--; });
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
