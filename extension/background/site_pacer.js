// @ts-check
// How fast each top-level site is answered: every request of a site takes one of its
// tokens, a site holds at most `burst` of them and gets `perSecond` back, and a request
// that finds none waits, first come first served, for the next. Refusals take a token
// too, so a site that asks again the moment it is refused asks at `perSecond` and no
// faster, and its flood costs the browser's messaging and this background a bounded
// rate, whatever another site does. Waiting requests go on a batch at a time, so that
// those asking the same share one question to the host. A page asking a few times
// never waits.

/**
 * @typedef {object} PacerLimits
 * @property {number} burst            tokens a site can hold
 * @property {number} perSecond        tokens a site gets back each second
 * @property {number} waitingPerSite   requests of a site that may wait for a token
 * @property {number} [batch]          waiting requests let go together (default 1)
 * @property {() => number} [now]      milliseconds, for tests
 * @property {(run: () => void, ms: number) => unknown} [setTimer]  for tests
 */

/** The pace the background keeps. */
export const SITE_PACE = Object.freeze({ burst: 64, perSecond: 100, waitingPerSite: 2048, batch: 10 });

/**
 * @typedef {object} SiteState
 * @property {number} tokens
 * @property {number} at        when `tokens` was last brought up to date
 * @property {Array<() => void>} waiting
 * @property {boolean} timerSet
 */

/**
 * @param {PacerLimits} limits
 * @returns {(site: string) => Promise<void> | null}  resolves when the site's request may
 *   go on; null, at once, when too many of the site's requests wait already
 */
export function createSitePacer({ burst, perSecond, waitingPerSite, batch = 1, now = () => Date.now(),
                                  setTimer = (run, ms) => setTimeout(run, ms) }) {
  /** @type {Map<string, SiteState>} */
  const sites = new Map();

  /** @param {SiteState} state */
  function refill(state) {
    const time = now();
    state.tokens = Math.min(burst, state.tokens + (time - state.at) * perSecond / 1000);
    state.at = time;
  }

  /** @param {string} site @param {SiteState} state */
  function release(site, state) {
    state.timerSet = false;
    refill(state);
    if (state.tokens < Math.min(state.waiting.length, batch, burst)) {
      schedule(site, state);
      return;
    }
    while (state.waiting.length > 0 && state.tokens >= 1) {
      state.tokens--;
      /** @type {() => void} */ (state.waiting.shift())();
    }
    if (state.waiting.length > 0) schedule(site, state);
  }

  /** @param {string} site @param {SiteState} state */
  function schedule(site, state) {
    if (state.timerSet) return;
    state.timerSet = true;
    const wanted = Math.min(state.waiting.length, batch, burst);
    setTimer(() => release(site, state), Math.ceil((wanted - state.tokens) * 1000 / perSecond));
  }

  // A site whose tokens are all back and that has nobody waiting is as good as new.
  function forgetIdleSites() {
    for (const [site, state] of sites) {
      refill(state);
      if (state.waiting.length === 0 && !state.timerSet && state.tokens >= burst) sites.delete(site);
    }
  }

  return (site) => {
    let state = sites.get(site);
    if (!state) {
      if (sites.size >= 256) forgetIdleSites();
      state = { tokens: burst, at: now(), waiting: [], timerSet: false };
      sites.set(site, state);
    }
    refill(state);
    if (state.waiting.length === 0 && state.tokens >= 1) {
      state.tokens--;
      return Promise.resolve();
    }
    if (state.waiting.length >= waitingPerSite) return null;
    const turn = new Promise((resolve) => { state.waiting.push(() => resolve(undefined)); });
    schedule(site, state);
    return turn;
  };
}
