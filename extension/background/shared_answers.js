// @ts-check
// One question in flight per key: calls that ask the same while it is unanswered share
// its answer, and the first call after the answer asks again. A flood of the same
// question thus costs one question at a time, and no answer is kept beyond the moment
// it arrives, so whatever it depends on (an administrator's policy) is read afresh by
// every call that starts after it.

/**
 * The returned function answers `key` with the answer in flight for it, or else with
 * what `ask` gives, which then serves the calls that come while it is unanswered.
 * @template T
 * @returns {(key: string, ask: () => Promise<T>) => Promise<T>}
 */
export function createSharedAnswers() {
  /** @type {Map<string, Promise<T>>} */
  const inFlight = new Map();
  return (key, ask) => {
    const pending = inFlight.get(key);
    if (pending) return pending;
    let asked;
    try {
      asked = Promise.resolve(ask());
    } catch (error) {
      asked = Promise.reject(error);
    }
    const answer = asked.finally(() => inFlight.delete(key));
    inFlight.set(key, answer);
    return answer;
  };
}
