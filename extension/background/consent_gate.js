// @ts-check
// Decides, for one page's getCID from (origin, topOrigin), whether the host is asked at
// all, and with what. A call that the user has not allowed sends the host nothing about
// the page: only the policy question, which carries no page data.
//
// - a stored Allow: getCID with userAllowed true (an administrator's policy on the host
//   still decides over it);
// - otherwise the host's policy: in force, getCID with userAllowed false, and the
//   allow-list decides with nobody asked; not in force, the user decides: a stored
//   Block or a prompt closed this session refuses, no decision opens the prompt.
// Answers have the host's shape: {cid} or {error, code}.
//
// A call that must wait for the user (its pair's prompt opens, or is open or queued
// already) is reported once through its own onWaiting(), so that the page can tell a
// pending decision from a slow answer. A refusal made without asking reports nothing.

import '../shared/page_errors.js';
import { refusal } from './requests_from_pages.js';

const ERRORS = globalThis.vlMarkerPageErrors;
const NOT_ALLOWED_BY_USER = refusal(ERRORS.NotAllowedByUser);
const TOO_MANY_REQUESTS = refusal(ERRORS.TooManyRequests);

/** @typedef {import('./host_connection.js').HostRequest} HostRequest */
/** @typedef {import('./host_connection.js').HostAnswer} HostAnswer */
/** @typedef {import('./prompt_windows.js').PromptChoice} PromptChoice */

/**
 * askHost(request) -> Promise of the host's answer; store: consent_store.js;
 * prompts.ask(origin, topOrigin, onQueued) -> Promise of "allow", "block", "dismissed"
 * (each kept), "failed" or "busy"; onQueued() is called, before it returns, unless busy.
 * @param {{
 *   askHost: (request: HostRequest) => Promise<HostAnswer>,
 *   store: Pick<import('./consent_store.js').ConsentStore, 'decisionFor' | 'remember'>,
 *   prompts: Pick<import('./prompt_windows.js').PromptWindows, 'ask'>
 * }} parts
 */
export function createConsentGate({ askHost, store, prompts }) {
  // One decision in progress per pair: calls made meanwhile wait on the same prompt.
  // Each is {choice, queued}: its Promise, and whether its prompt is open or queued
  // (settled before prompts.ask returns, so before any call looks at it).
  /** @type {Map<string, {queued: boolean, choice: Promise<PromptChoice>}>} */
  const deciding = new Map();

  /** @param {string} origin */
  function askWithConsent(origin) {
    return askHost({ method: 'getCID', origin, userAllowed: true });
  }

  /** @param {() => void} onWaiting */
  function report(onWaiting) {
    try {
      onWaiting();
    } catch (error) {
      // A report that cannot be delivered changes nothing about the answer.
    }
  }

  /**
   * @param {string} origin @param {string} topOrigin @param {() => void} onWaiting
   * @returns {Promise<PromptChoice>}
   */
  function decide(origin, topOrigin, onWaiting) {
    const pair = JSON.stringify([origin, topOrigin]);
    let decision = deciding.get(pair);
    if (!decision) {
      const state = { queued: false };
      const queued = () => { state.queued = true; };
      const choice = (async () => {
        const chosen = await prompts.ask(origin, topOrigin, queued);
        if (chosen === 'allow' || chosen === 'block' || chosen === 'dismissed') {
          await store.remember(origin, topOrigin, chosen);
        }
        return chosen;
      })().finally(() => deciding.delete(pair));
      decision = Object.assign(state, { choice });
      deciding.set(pair, decision);
    }
    if (decision.queued) report(onWaiting);
    return decision.choice;
  }

  /**
   * No administrator's policy: the user's decision, asked for if there is none.
   * @param {string} origin @param {string} topOrigin @param {() => void} onWaiting
   * @returns {Promise<HostAnswer>}
   */
  async function byUser(origin, topOrigin, onWaiting) {
    // An opaque origin names no site the user could recognise or a decision could be kept for.
    if (origin === 'null' || topOrigin === 'null') return NOT_ALLOWED_BY_USER;
    /** @type {PromptChoice | null} */
    let decision = await store.decisionFor(origin, topOrigin);
    if (decision === null) decision = await decide(origin, topOrigin, onWaiting);
    if (decision === 'allow') return askWithConsent(origin);
    if (decision === 'busy') return TOO_MANY_REQUESTS;
    return NOT_ALLOWED_BY_USER;
  }

  /**
   * onWaiting(), optional: called once if this call waits for the user's decision.
   * @param {string} origin @param {string} topOrigin @param {() => void} [onWaiting]
   * @returns {Promise<HostAnswer>}
   */
  async function getCID(origin, topOrigin, onWaiting = () => {}) {
    if (await store.decisionFor(origin, topOrigin) === 'allow') return askWithConsent(origin);
    const answer = await askHost({ method: 'policy' });
    if (!answer || !answer.policy) return answer;
    if (!answer.policy.inForce) return byUser(origin, topOrigin, onWaiting);
    const underPolicy = await askHost({ method: 'getCID', origin, userAllowed: false });
    // The policy was removed between the two requests.
    if (underPolicy && underPolicy.code === 'consent-required') {
      return byUser(origin, topOrigin, onWaiting);
    }
    return underPolicy;
  }

  return { getCID };
}
