// @ts-check
// The user's decisions on which sites may read the identifier, one entry per pair of
// the origin that asks and the top-level site it is embedded in (the same origin twice
// for a top frame), so that consent given to a frame on one site does not carry to
// another.
//
// storage.local, kept across browser restarts until the user withdraws it:
//   "consent|<origin>|<topOrigin>" = {origin, topOrigin, decision: "allow"|"block", decidedAt}
//   "decided" = true once any decision was made, "withdrawn" = true once one was
//   withdrawn: an empty list can then tell the user why it is empty.
// storage.session, forgotten when the browser closes:
//   "dismissed|<origin>|<topOrigin>" = {origin, topOrigin, decision: "dismissed", decidedAt}
// A serialised origin holds no "|", so a key names exactly one pair.

export const DECISION_PREFIX = 'consent|';
export const DISMISSAL_PREFIX = 'dismissed|';
const DECIDED_KEY = 'decided';
const WITHDRAWN_KEY = 'withdrawn';

const DECISIONS = new Set(['allow', 'block']);

/** @typedef {'allow' | 'block' | 'dismissed'} Decision */
/** @typedef {{origin: string, topOrigin: string, decision: Decision, decidedAt: number}} DecisionEntry */
/**
 * Why no decision is listed: none was ever made, one was withdrawn, or only prompts
 * closed in an earlier browser session were.
 * @typedef {'never-decided' | 'withdrawn' | 'dismissals-ended'} EmptyHistory
 */

/** @param {string} prefix @param {string} origin @param {string} topOrigin */
function keyOf(prefix, origin, topOrigin) {
  return prefix + origin + '|' + topOrigin;
}

/**
 * @param {string} prefix @param {Record<string, any>} items
 * @returns {DecisionEntry[]}
 */
function entriesUnder(prefix, items) {
  return Object.entries(items)
    .filter(([key, value]) => key.startsWith(prefix) && value && typeof value.origin === 'string' &&
                              typeof value.topOrigin === 'string')
    .map(([, value]) => value);
}

/**
 * `storage` is the extension API's storage namespace (its `local` and `session` areas).
 * @param {{local: chrome.storage.StorageArea, session: chrome.storage.StorageArea}} storage
 */
export function createConsentStore(storage) {
  /** @param {chrome.storage.StorageArea} area @param {string} key */
  async function read(area, key) {
    const items = await area.get(key);
    return items[key];
  }

  return {
    /**
     * "allow", "block", "dismissed" (closed this browser session) or null (never asked).
     * @param {string} origin @param {string} topOrigin
     * @returns {Promise<Decision | null>}
     */
    async decisionFor(origin, topOrigin) {
      const stored = await read(storage.local, keyOf(DECISION_PREFIX, origin, topOrigin));
      if (stored && DECISIONS.has(stored.decision)) return stored.decision;
      const dismissed = await read(storage.session, keyOf(DISMISSAL_PREFIX, origin, topOrigin));
      return dismissed ? 'dismissed' : null;
    },

    /** @param {string} origin @param {string} topOrigin @param {Decision} decision */
    async remember(origin, topOrigin, decision) {
      const entry = { origin, topOrigin, decision, decidedAt: Date.now() };
      if (decision === 'dismissed') {
        await storage.session.set({ [keyOf(DISMISSAL_PREFIX, origin, topOrigin)]: entry });
        await storage.local.set({ [DECIDED_KEY]: true });
        return;
      }
      if (!DECISIONS.has(decision)) throw new Error('not a decision: ' + decision);
      await storage.local.set({ [keyOf(DECISION_PREFIX, origin, topOrigin)]: entry, [DECIDED_KEY]: true });
    },

    /**
     * Every decision, stored and of this session, oldest first.
     * @returns {Promise<DecisionEntry[]>}
     */
    async list() {
      const stored = entriesUnder(DECISION_PREFIX, await storage.local.get(null));
      const dismissed = entriesUnder(DISMISSAL_PREFIX, await storage.session.get(null));
      return [...stored, ...dismissed].sort((a, b) => (a.decidedAt || 0) - (b.decidedAt || 0));
    },

    /**
     * What became of the decisions, for a list that is empty.
     * @returns {Promise<EmptyHistory>}
     */
    async emptyHistory() {
      const items = await storage.local.get([DECIDED_KEY, WITHDRAWN_KEY]);
      if (items[WITHDRAWN_KEY] === true) return 'withdrawn';
      return items[DECIDED_KEY] === true ? 'dismissals-ended' : 'never-decided';
    },

    /**
     * After this the pair's next call asks the user again.
     * @param {string} origin @param {string} topOrigin
     */
    async withdraw(origin, topOrigin) {
      // Marked first, so that a list redrawn on the removal below knows why it is empty.
      await storage.local.set({ [WITHDRAWN_KEY]: true });
      await storage.local.remove(keyOf(DECISION_PREFIX, origin, topOrigin));
      await storage.session.remove(keyOf(DISMISSAL_PREFIX, origin, topOrigin));
    }
  };
}

/** @typedef {ReturnType<typeof createConsentStore>} ConsentStore */
