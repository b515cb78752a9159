// @ts-check
// How many of a page's requests may wait at once, counted three ways: per document, per
// tab and per top-level site. A site that opens many frames or tabs reaches its own
// site's bound and no other's; a refusal here says only that the caller's own document,
// tab or site has too many requests waiting.

/**
 * @typedef {object} RequestLimits
 * @property {number} perDocument
 * @property {number} perTab
 * @property {number} perSite
 */

/**
 * @typedef {object} Caller  who asks, each as a key of its own
 * @property {string} document
 * @property {string} tab
 * @property {string} site
 */

/** The bounds the background uses. */
export const REQUEST_LIMITS = Object.freeze({ perDocument: 16, perTab: 32, perSite: 64 });

/**
 * @param {RequestLimits} limits
 * @returns {<T>(caller: Caller, answer: () => Promise<T>) => Promise<T> | null}
 *   runs `answer()` and resolves as it does, or returns null, at once, when one of the
 *   caller's bounds is reached
 */
export function createRequestLimiter(limits) {
  /** @type {Array<[keyof Caller, number, Map<string, number>]>} */
  const counters = [['document', limits.perDocument, new Map()], ['tab', limits.perTab, new Map()],
                    ['site', limits.perSite, new Map()]];

  /** @param {Caller} caller */
  function release(caller) {
    for (const [name, , counts] of counters) {
      const left = (counts.get(caller[name]) || 1) - 1;
      if (left > 0) counts.set(caller[name], left);
      else counts.delete(caller[name]);
    }
  }

  return (caller, answer) => {
    if (counters.some(([name, bound, counts]) => (counts.get(caller[name]) || 0) >= bound)) {
      return null;
    }
    for (const [name, , counts] of counters) counts.set(caller[name], (counts.get(caller[name]) || 0) + 1);
    let answered;
    try {
      answered = Promise.resolve(answer());
    } catch (error) {
      answered = Promise.reject(error);
    }
    return answered.finally(() => release(caller));
  };
}
