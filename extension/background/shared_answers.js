// @ts-check
// One question in flight per key: calls that ask the same while it is unanswered share
// its answer, and the first call after the answer asks again. A flood of the same
// question thus costs one question at a time, and no answer is kept beyond the moment
// it arrives, so whatever it depends on (an administrator's policy) is read afresh by
// every call that starts after it.

/**
 * @template T
 * @param {(key: string) => Promise<T>} ask  asks the question that `key` names
 * @returns {(key: string) => Promise<T>}
 */
export function createSharedAnswers(ask) {
  /** @type {Map<string, Promise<T>>} */
  const inFlight = new Map();
  return (key) => {
    const pending = inFlight.get(key);
    if (pending) return pending;
    let asked;
    try {
      asked = Promise.resolve(ask(key));
    } catch (error) {
      asked = Promise.reject(error);
    }
    const answer = asked.finally(() => inFlight.delete(key));
    inFlight.set(key, answer);
    return answer;
  };
}
