// @ts-check
// Tasks of many callers run a bounded number at a time, taking turns by caller: when a
// slot frees, the next caller in turn runs its oldest task, and a caller just served
// goes behind every caller that came meanwhile, so a caller with many tasks waiting
// delays another's by at most one task of its own per turn. Each caller may
// have a bounded number of tasks admitted (waiting or running), and all callers
// together a bounded total.

/**
 * @typedef {object} FairQueueLimits
 * @property {number} running   tasks run at once
 * @property {number} [perKey]  tasks admitted per caller (default: no bound)
 * @property {number} [total]   tasks admitted in all (default: no bound)
 */

/**
 * @typedef {object} FairQueue
 * @property {<T>(key: string, task: () => Promise<T>) => Promise<T> | null} run
 *   admits `task` for caller `key` and resolves as it does; null, at once, when the
 *   caller or the whole queue is full. A task that throws rejects its own promise only.
 * @property {(key: string) => number} admitted  the caller's tasks waiting or running
 */

/**
 * @param {FairQueueLimits} limits
 * @returns {FairQueue}
 */
export function createFairQueue({ running, perKey = Infinity, total = Infinity }) {
  /** @type {Map<string, Array<() => void>>} each caller's tasks not started, oldest first */
  const waiting = new Map();
  /** @type {Map<string, Array<() => void>>} callers served since the last choice, and their tasks left */
  const served = new Map();
  /** @type {Map<string, number>} */
  const admittedPerKey = new Map();
  let admittedInAll = 0;
  let runningNow = 0;

  function startNext() {
    while (runningNow < running) {
      for (const [key, tasks] of served) if (tasks.length > 0) waiting.set(key, tasks);
      served.clear();
      // A Map iterates in insertion order: the first key has waited longest for a turn.
      const first = waiting.entries().next();
      if (first.done) return;
      const [key, tasks] = first.value;
      waiting.delete(key);
      const start = /** @type {() => void} */ (tasks.shift());
      served.set(key, tasks);
      runningNow++;
      start();
    }
  }

  /** @param {string} key */
  function release(key) {
    runningNow--;
    admittedInAll--;
    const left = (admittedPerKey.get(key) || 1) - 1;
    if (left > 0) admittedPerKey.set(key, left);
    else admittedPerKey.delete(key);
    startNext();
  }

  /**
   * @template T
   * @param {string} key
   * @param {() => Promise<T>} task
   * @returns {Promise<T> | null}
   */
  function run(key, task) {
    const admitted = admittedPerKey.get(key) || 0;
    if (admitted >= perKey || admittedInAll >= total) return null;
    admittedPerKey.set(key, admitted + 1);
    admittedInAll++;
    return new Promise((resolve, reject) => {
      const start = () => {
        let result;
        try {
          result = Promise.resolve(task());
        } catch (error) {
          result = Promise.reject(error);
        }
        result.then(resolve, reject).finally(() => release(key));
      };
      const tasks = waiting.get(key) || served.get(key);
      if (tasks) tasks.push(start);
      else waiting.set(key, [start]);
      startNext();
    });
  }

  return { run, admitted: (key) => admittedPerKey.get(key) || 0 };
}
