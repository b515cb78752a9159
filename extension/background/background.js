// @ts-check
// The extension's background: answers each page's request, checked and bounded by
// requests_from_pages.js, once the user's consent or the administrator's policy allows
// it (consent_gate.js), through the one host connection of host_connection.js; and the
// extension's own pages, the consent prompt and the options page.
import '../shared/extension_api.js';
import '../shared/page_errors.js';
import { createConsentGate } from './consent_gate.js';
import { createConsentStore } from './consent_store.js';
import { createHostConnection } from './host_connection.js';
import {
  createPageLimiter, pageAnswer, readPageRequest, refusal, senderOrigin, senderTopOrigin,
} from './requests_from_pages.js';
import { createPromptWindows } from './prompt_windows.js';

/**
 * What the options page sends the background: a request for the administrator's policy.
 * The answer is the host's (its `policy`, or an error).
 * @typedef {{kind: 'policy'}} PolicyQuestion
 */

const api = globalThis.vlMarkerExtensionApi;
const ERRORS = globalThis.vlMarkerPageErrors;
// getCID needs the host to echo ids, give codes, describe its policy and take userAllowed.
const GETCID_LEVEL = 2;
const host = createHostConnection(api.runtime);
/** @param {import('./host_connection.js').HostRequest} request */
const askLevel2 = (request) => host.ask(request, GETCID_LEVEL);
const prompts = createPromptWindows(api);
const gate = createConsentGate({ askHost: askLevel2, store: createConsentStore(api.storage), prompts });
const pageLimiter = createPageLimiter();
const extensionOrigin = new URL(api.runtime.getURL('')).origin;

/**
 * Tells the frame that sent `request` that the user is being asked for it: the bridge's
 * own number for the request, nothing else. The document's id, where the browser gives
 * one, keeps a frame that navigated meanwhile from being told; elsewhere the bridge of
 * the new document knows no such request.
 * @param {chrome.runtime.MessageSender} sender @param {number | null} request
 */
function reportWaiting(sender, request) {
  if (request === null || !sender.tab || !Number.isInteger(sender.frameId)) return;
  const target = typeof sender.documentId === 'string' ? { documentId: sender.documentId }
                                                       : { frameId: sender.frameId };
  /** @type {import('./requests_from_pages.js').WaitingReport} */
  const report = { kind: 'waiting', request };
  try {
    api.tabs.sendMessage(sender.tab.id, report, target).catch(() => {});
  } catch (error) {
    // The tab is gone; its call's answer goes nowhere either.
  }
}

/**
 * @param {unknown} message @param {chrome.runtime.MessageSender} sender
 * @returns {Promise<import('./requests_from_pages.js').PageAnswer>}
 */
async function answerPage(message, sender) {
  const request = readPageRequest(message);
  if (request.refused) return request.refused;
  const origin = senderOrigin(sender);
  return pageLimiter.within(sender, async () =>
    pageAnswer(await gate.getCID(origin, senderTopOrigin(sender, origin),
                                 () => reportWaiting(sender, request.request))));
}

/**
 * A page of this extension: its URL, which no web page can take, is the browser's record.
 * @param {chrome.runtime.MessageSender} sender
 */
function fromExtensionPage(sender) {
  try {
    return new URL(String(sender.url)).origin === extensionOrigin;
  } catch (error) {
    return false;
  }
}

/**
 * The options page asks for the policy; the prompt, through prompts.handle, for its pair.
 * @param {unknown} message @param {chrome.runtime.MessageSender} sender
 */
async function answerExtensionPage(message, sender) {
  if (!message || typeof message !== 'object') return null;
  const question = /** @type {PolicyQuestion | import('./prompt_windows.js').PromptMessage} */ (message);
  if (question.kind === 'policy') return askLevel2({ method: 'policy' });
  return prompts.handle(question, sender);
}

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (sender.id !== api.runtime.id) return false;
  const answer = fromExtensionPage(sender) ? answerExtensionPage(message, sender)
                                           : answerPage(message, sender);
  answer.then(sendResponse, () => sendResponse(refusal(ERRORS.Internal)));
  return true;
});
