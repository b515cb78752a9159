// The extension's background: answers each page's request, checked and bounded by
// page_requests.js, once the user's consent or the administrator's policy allows it
// (consent_gate.js), through the one host connection of host_connection.js; and the
// extension's own pages, the consent prompt and the options page.
import { createConsentGate } from './consent_gate.js';
import { createConsentStore } from './consent_store.js';
import { askHost } from './host_connection.js';
import {
  pageAnswer, readPageRequest, refusal, senderOrigin, senderTopOrigin, withinPageLimit,
} from './page_requests.js';
import { createPromptWindows } from './prompt_windows.js';
import './page_errors.js';

const api = globalThis.browser || globalThis.chrome;
const ERRORS = globalThis.vlMarkerPageErrors;
// getCID needs the host to echo ids, give codes, describe its policy and take userAllowed.
const GETCID_LEVEL = 2;
const askLevel2 = (request) => askHost(request, GETCID_LEVEL);
const prompts = createPromptWindows(api);
const gate = createConsentGate({ askHost: askLevel2, store: createConsentStore(api.storage), prompts });
const extensionOrigin = new URL(api.runtime.getURL('')).origin;

// Tells the frame that sent `request` that the user is being asked for it: the bridge's
// own number for the request, nothing else. The document's id, where the browser gives
// one, keeps a frame that navigated meanwhile from being told; elsewhere the bridge of
// the new document knows no such request.
function reportWaiting(sender, request) {
  if (request === null || !sender.tab || !Number.isInteger(sender.frameId)) return;
  const target = typeof sender.documentId === 'string' ? { documentId: sender.documentId }
                                                       : { frameId: sender.frameId };
  try {
    api.tabs.sendMessage(sender.tab.id, { kind: 'waiting', request }, target).catch(() => {});
  } catch (error) {
    // The tab is gone; its call's answer goes nowhere either.
  }
}

async function answerPage(message, sender) {
  const request = readPageRequest(message);
  if (request.refused) return request.refused;
  const origin = senderOrigin(sender);
  return withinPageLimit(sender, async () =>
    pageAnswer(await gate.getCID(origin, senderTopOrigin(sender, origin),
                                 () => reportWaiting(sender, request.request))));
}

// A page of this extension: its URL, which no web page can take, is the browser's record.
function fromExtensionPage(sender) {
  try {
    return new URL(sender.url).origin === extensionOrigin;
  } catch (error) {
    return false;
  }
}

// The options page asks for the policy; the prompt, through prompts.handle, for its pair.
async function answerExtensionPage(message, sender) {
  if (!message || typeof message !== 'object') return null;
  if (message.kind === 'policy') return askLevel2({ method: 'policy' });
  return prompts.handle(message, sender);
}

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (sender.id !== api.runtime.id) return false;
  const answer = fromExtensionPage(sender) ? answerExtensionPage(message, sender)
                                           : answerPage(message, sender);
  answer.then(sendResponse, () => sendResponse(refusal(ERRORS.Internal)));
  return true;
});
