// @ts-check
// The extension's background: answers each page's request, checked by
// requests_from_pages.js and bounded per document, tab and top-level site
// (request_limits.js), once the user's consent or the administrator's policy allows it
// (consent_gate.js), through the one host connection of host_connection.js; and the
// extension's own pages, the consent prompt and the options page.
//
// Each top-level site's requests are answered at a bounded pace (site_pacer.js), so a
// site that asks again the moment it is answered costs the browser a bounded rate of
// messages. The host's time is shared out by site too: a few requests are sent at a
// time, sites take turns, and a site's requests that ask what one of its requests in
// flight asks already share that one's answer. A site flooding with calls thus waits
// mostly on itself, while every call that starts after an answer asks the host again,
// so an administrator's policy applies from the next call it can affect.
import '../shared/extension_api.js';
import '../shared/page_errors.js';
import { siteOf } from '../shared/origins.js';
import { createConsentGate } from './consent_gate.js';
import { createConsentStore } from './consent_store.js';
import { createFairQueue } from './fair_queue.js';
import { createHostConnection } from './host_connection.js';
import { REQUEST_LIMITS, createRequestLimiter } from './request_limits.js';
import {
  callerOf, pageAnswer, readPageRequest, refusal, senderIsSecure, senderOrigin, senderTopOrigin,
} from './requests_from_pages.js';
import { createPromptWindows } from './prompt_windows.js';
import { createSharedAnswers } from './shared_answers.js';
import { SITE_PACE, createSitePacer } from './site_pacer.js';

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
// More than one in flight keeps the host busy while an answer travels back.
const HOST_REQUESTS_AT_ONCE = 2;
const hostTurns = createFairQueue({ running: HOST_REQUESTS_AT_ONCE });
// A request holds only its method, origin and userAllowed: the same site and request
// ask the same question.
/** @type {(key: string, ask: () => Promise<import('./host_connection.js').HostAnswer>) => Promise<import('./host_connection.js').HostAnswer>} */
const askShared = createSharedAnswers();
/** @param {import('./host_connection.js').HostRequest} request @param {string} topOrigin */
const askForSite = (request, topOrigin) => {
  const site = siteOf(topOrigin);
  // hostTurns bounds no caller, so it admits every request.
  return askShared(JSON.stringify([site, request]), () =>
    /** @type {Promise<import('./host_connection.js').HostAnswer>} */ (
      hostTurns.run(site, () => askLevel2(request))));
};
const withinLimits = createRequestLimiter(REQUEST_LIMITS);
const paced = createSitePacer(SITE_PACE);
const prompts = createPromptWindows(api);
const gate = createConsentGate({ askHost: askForSite, store: createConsentStore(api.storage), prompts });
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
  const origin = senderOrigin(sender);
  const topOrigin = senderTopOrigin(sender, origin);
  const turn = paced(siteOf(topOrigin));
  if (turn === null) return refusal(ERRORS.TooManyRequests);
  await turn;
  const request = readPageRequest(message);
  if (request.refused) return request.refused;
  const secure = senderIsSecure(origin, topOrigin, request);
  const answer = withinLimits(callerOf(sender, topOrigin), async () =>
    pageAnswer(await gate.getCID(origin, topOrigin, () => reportWaiting(sender, request.request),
                                 secure)));
  return answer || refusal(ERRORS.TooManyRequests);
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
