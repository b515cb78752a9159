// The extension's background: answers each page's request, checked by page_requests.js
// and bounded per document, tab and top-level site, once the user's consent or the
// administrator's policy allows it (consent_gate.js), through the one host connection
// of host_connection.js; and the extension's own pages, the consent prompt and the
// options page.
//
// Each top-level site's requests are answered at a bounded pace (site_pacer.js), so a
// site that asks again the moment it is answered costs the browser a bounded rate of
// messages. The host's time is shared out by site too: a few requests are sent at a time,
// sites take turns, and a site's requests that ask what one of its requests in flight
// asks already share that one's answer. A site flooding with calls thus waits mostly on
// itself, while every call that starts after an answer asks the host again, so an
// administrator's policy applies from the next call it can affect.
import { createFairQueue } from './background/fair_queue.js';
import { REQUEST_LIMITS, createRequestLimiter } from './background/request_limits.js';
import { createSharedAnswers } from './background/shared_answers.js';
import { SITE_PACE, createSitePacer } from './background/site_pacer.js';
import { siteOf } from './shared/origins.js';
import { createConsentGate } from './consent_gate.js';
import { createConsentStore } from './consent_store.js';
import { askHost } from './host_connection.js';
import {
  callerOf, pageAnswer, readPageRequest, refusal, senderIsSecure, senderOrigin, senderTopOrigin,
} from './page_requests.js';
import { createPromptWindows } from './prompt_windows.js';
import './page_errors.js';

const api = globalThis.browser || globalThis.chrome;
const ERRORS = globalThis.vlMarkerPageErrors;
// getCID needs the host to echo ids, give codes, describe its policy and take userAllowed.
const GETCID_LEVEL = 2;
// More than one in flight keeps the host busy while an answer travels back.
const HOST_REQUESTS_AT_ONCE = 2;
const askLevel2 = (request) => askHost(request, GETCID_LEVEL);
const hostTurns = createFairQueue({ running: HOST_REQUESTS_AT_ONCE });
// A key holds the site and the request, and a request holds only its method, origin and
// userAllowed: the same key asks the same question.
const askShared = createSharedAnswers((key) => {
  const [site, request] = JSON.parse(key);
  return /** @type {Promise<object>} */ (hostTurns.run(site, () => askLevel2(request)));
});
const askForSite = (request, topOrigin) => askShared(JSON.stringify([siteOf(topOrigin), request]));
const withinLimits = createRequestLimiter(REQUEST_LIMITS);
const paced = createSitePacer(SITE_PACE);
const prompts = createPromptWindows(api);
const gate = createConsentGate({ askHost: askForSite, store: createConsentStore(api.storage), prompts });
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
