// The extension's background: keeps one connection to the native host
// com.quorixgc.vl_marker while pages use it, and answers each page's request with the
// host's answer. Requests on one connection are answered in order, so answers are
// matched to requests first in, first out.
import { createConsentGate } from './consent_gate.js';
import { createConsentStore } from './consent_store.js';
import { createPromptWindows } from './prompt_windows.js';

const api = globalThis.browser || globalThis.chrome;
const HOST_NAME = 'com.quorixgc.vl_marker';

let port = null;
const waiting = [];

function disconnectText(disconnected) {
  // Firefox reports the cause on the port, Chromium in runtime.lastError.
  const error = (disconnected && disconnected.error) || api.runtime.lastError;
  const cause = error && error.message ? error.message : 'Native host has exited.';
  return 'vl_marker host unavailable: ' + cause;
}

function connect() {
  const opened = api.runtime.connectNative(HOST_NAME);
  opened.onMessage.addListener((answer) => {
    const settle = waiting.shift();
    if (settle) settle(answer);
  });
  opened.onDisconnect.addListener((disconnected) => {
    const text = disconnectText(disconnected);
    if (port === opened) port = null;
    for (const settle of waiting.splice(0)) settle({ error: text });
  });
  return opened;
}

function askHost(request) {
  return new Promise((resolve) => {
    if (!port) port = connect();
    waiting.push(resolve);
    try {
      port.postMessage(request);
    } catch (error) {
      // The port closed between the check and the post; onDisconnect settles the request.
    }
  });
}

// The origin of the frame that sent the message, as the browser recorded it.
function senderOrigin(sender) {
  if (typeof sender.origin === 'string') return sender.origin;
  try {
    return new URL(sender.url).origin;
  } catch (error) {
    return 'null';
  }
}

// The origin of the top-level page the sender's frame is in, as the browser recorded it.
function senderTopOrigin(sender, origin) {
  if (sender.frameId === 0) return origin;
  try {
    return new URL(sender.tab.url).origin;
  } catch (error) {
    return 'null';
  }
}

const prompts = createPromptWindows(api);
const gate = createConsentGate({ askHost, store: createConsentStore(api.storage), prompts });
const extensionOrigin = new URL(api.runtime.getURL('')).origin;

// The extension's own pages: the prompt and the options page.
function answerExtensionPage(message, sender) {
  if (message.kind === 'policy') return askHost({ method: 'policy' });
  return prompts.handle(message, sender);
}

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (sender.id !== api.runtime.id || !message) return false;
  let senderUrlOrigin = null;
  try { senderUrlOrigin = new URL(sender.url).origin; } catch (error) { /* no URL */ }
  if (senderUrlOrigin === extensionOrigin && !sender.frameId) {
    answerExtensionPage(message, sender).then(sendResponse);
    return true;
  }
  if (typeof message.method !== 'string') return false;
  const origin = senderOrigin(sender);
  const answer = message.method === 'getCID'
    ? gate.getCID(origin, senderTopOrigin(sender, origin))
    : askHost({ method: message.method, origin });
  answer.then(sendResponse);
  return true;
});
