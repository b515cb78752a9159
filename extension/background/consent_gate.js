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
//
// A caller that is not a secure context never reaches the user or a stored decision:
// only an administrator's allow-list naming its origin lets it in, and it is refused
// with insecure-context otherwise.

import '../shared/page_errors.js';
import { isNameableOrigin } from '../shared/origins.js';
import { refusal } from './requests_from_pages.js';

const ERRORS = globalThis.vlMarkerPageErrors;
const NOT_ALLOWED_BY_USER = refusal(ERRORS.NotAllowedByUser);
const TOO_MANY_REQUESTS = refusal(ERRORS.TooManyRequests);
const INSECURE_CONTEXT = refusal(ERRORS.InsecureContext);
// What the host answers when its allow-list does not let an origin in.
const NOT_LET_IN = new Set(['origin-not-allowed', 'consent-required']);

/** @typedef {import('./host_connection.js').HostRequest} HostRequest */
/** @typedef {import('./host_connection.js').HostAnswer} HostAnswer */
/** @typedef {import('./prompt_windows.js').PromptChoice} PromptChoice */

/**
 * askHost(request, topOrigin) -> Promise of the host's answer (topOrigin: whose request
 * it is, for the host's turns); store: consent_store.js;
 * prompts.ask(origin, topOrigin, onQueued) -> Promise of "allow", "block", "dismissed"
 * (each kept), "failed" or "busy"; onQueued() is called, before it returns, unless busy.
 * @param {{
 *   askHost: (request: HostRequest, topOrigin: string) => Promise<HostAnswer>,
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

  /** @param {string} origin @param {string} topOrigin */
  function askWithConsent(origin, topOrigin) {
    return askHost({ method: 'getCID', origin, userAllowed: true }, topOrigin);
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
    if (decision === 'allow') return askWithConsent(origin, topOrigin);
    if (decision === 'busy') return TOO_MANY_REQUESTS;
    return NOT_ALLOWED_BY_USER;
  }

  /**
   * Not a secure context: the allow-list alone, if a policy is in force and can name
   * both origins.
   * @param {string} origin @param {string} topOrigin
   * @returns {Promise<HostAnswer>}
   */
  async function byPolicyAlone(origin, topOrigin) {
    if (!isNameableOrigin(origin) || !isNameableOrigin(topOrigin)) return INSECURE_CONTEXT;
    const answer = await askHost({ method: 'policy' }, topOrigin);
    if (!answer || !answer.policy) return answer;
    if (!answer.policy.inForce) return INSECURE_CONTEXT;
    const underPolicy = await askHost({ method: 'getCID', origin, userAllowed: false }, topOrigin);
    return underPolicy && NOT_LET_IN.has(String(underPolicy.code)) ? INSECURE_CONTEXT : underPolicy;
  }

  /**
   * onWaiting(), optional: called once if this call waits for the user's decision;
   * secure: whether the caller is a secure context.
   * @param {string} origin @param {string} topOrigin @param {() => void} [onWaiting]
   * @param {boolean} [secure]
   * @returns {Promise<HostAnswer>}
   */
  async function getCID(origin, topOrigin, onWaiting = () => {}, secure = true) {
    if (!secure) return byPolicyAlone(origin, topOrigin);
    if (await store.decisionFor(origin, topOrigin) === 'allow') return askWithConsent(origin, topOrigin);
    const answer = await askHost({ method: 'policy' }, topOrigin);
    if (!answer || !answer.policy) return answer;
    if (!answer.policy.inForce) return byUser(origin, topOrigin, onWaiting);
    const underPolicy = await askHost({ method: 'getCID', origin, userAllowed: false }, topOrigin);
    // The policy was removed between the two requests.
    if (underPolicy && underPolicy.code === 'consent-required') {
      return byUser(origin, topOrigin, onWaiting);
    }
    return underPolicy;
  }

  return { getCID };
}
