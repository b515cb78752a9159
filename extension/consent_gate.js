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

import './page_errors.js';

const ERRORS = globalThis.vlMarkerPageErrors;
const NOT_ALLOWED_BY_USER = { error: ERRORS.NotAllowedByUser.text, code: ERRORS.NotAllowedByUser.code };
const TOO_MANY_REQUESTS = { error: ERRORS.TooManyRequests.text, code: ERRORS.TooManyRequests.code };

// askHost(request) -> Promise of the host's answer; store: consent_store.js;
// prompts.ask(origin, topOrigin) -> Promise of "allow", "block", "dismissed" (each kept),
// "failed" or "busy".
export function createConsentGate({ askHost, store, prompts }) {
  // One decision in progress per pair: calls made meanwhile wait on the same prompt.
  const deciding = new Map();

  function askWithConsent(origin) {
    return askHost({ method: 'getCID', origin, userAllowed: true });
  }

  function decide(origin, topOrigin) {
    const pair = JSON.stringify([origin, topOrigin]);
    let decision = deciding.get(pair);
    if (!decision) {
      decision = (async () => {
        const choice = await prompts.ask(origin, topOrigin);
        if (choice === 'allow' || choice === 'block' || choice === 'dismissed') {
          await store.remember(origin, topOrigin, choice);
        }
        return choice;
      })().finally(() => deciding.delete(pair));
      deciding.set(pair, decision);
    }
    return decision;
  }

  // No administrator's policy: the user's decision, asked for if there is none.
  async function byUser(origin, topOrigin) {
    // An opaque origin names no site the user could recognise or a decision could be kept for.
    if (origin === 'null' || topOrigin === 'null') return NOT_ALLOWED_BY_USER;
    let decision = await store.decisionFor(origin, topOrigin);
    if (decision === null) decision = await decide(origin, topOrigin);
    if (decision === 'allow') return askWithConsent(origin);
    if (decision === 'busy') return TOO_MANY_REQUESTS;
    return NOT_ALLOWED_BY_USER;
  }

  async function getCID(origin, topOrigin) {
    if (await store.decisionFor(origin, topOrigin) === 'allow') return askWithConsent(origin);
    const answer = await askHost({ method: 'policy' });
    if (!answer || !answer.policy) return answer;
    if (!answer.policy.inForce) return byUser(origin, topOrigin);
    const underPolicy = await askHost({ method: 'getCID', origin, userAllowed: false });
    // The policy was removed between the two requests.
    if (underPolicy && underPolicy.code === 'consent-required') return byUser(origin, topOrigin);
    return underPolicy;
  }

  return { getCID };
}
