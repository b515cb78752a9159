// What keeps one site from denying, slowing or watching another, on doubles of the
// browser: the prompt queue's turns and shares by top-level site, the host's turns,
// answers shared by calls in flight, the request bounds per document, tab and site,
// each site's pace, and which origins can be a secure context.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createFairQueue } from '../../extension/background/fair_queue.js';
import { createPromptWindows, PROMPTS_PER_SITE } from '../../extension/background/prompt_windows.js';
import { createRequestLimiter } from '../../extension/background/request_limits.js';
import { createSharedAnswers } from '../../extension/background/shared_answers.js';
import { createSitePacer } from '../../extension/background/site_pacer.js';
import { isNameableOrigin, isTrustworthyOrigin, siteOf } from '../../extension/shared/origins.js';

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

function held() {
  let release;
  const promise = new Promise((resolve) => { release = resolve; });
  return { promise, release };
}

test('callers take turns: a caller with many tasks waiting delays another by one task', async () => {
  const queue = createFairQueue({ running: 1 });
  const order = [];
  const gates = [];
  const task = (name) => () => { order.push(name); const g = held(); gates.push(g); return g.promise; };
  const runs = [0, 1, 2, 3].map((i) => queue.run('flood', task(`flood${i}`)));
  runs.push(queue.run('quiet', task('quiet0')));
  for (let i = 0; i < 5; i++) { await tick(); gates[i].release(i); }
  await Promise.all(runs);
  assert.deepEqual(order, ['flood0', 'quiet0', 'flood1', 'flood2', 'flood3']);
});

test('shares and the total bound admissions; a finished or failed task frees its place', async () => {
  const queue = createFairQueue({ running: 1, perKey: 2, total: 3 });
  const gate = held();
  const first = queue.run('a', () => gate.promise);
  const second = queue.run('a', async () => { throw new Error('fails alone'); });
  assert.equal(queue.run('a', async () => 'over'), null, "beyond a's share");
  const third = queue.run('b', async () => 'b');
  assert.equal(queue.run('c', async () => 'c'), null, 'beyond the total');
  gate.release('a');
  assert.equal(await first, 'a');
  await assert.rejects(second, /fails alone/);
  assert.equal(await third, 'b');
  assert.equal(queue.admitted('a'), 0);
  assert.equal(await queue.run('c', async () => 'c'), 'c');
});

test('calls in flight share one answer; a call after the answer asks again', async () => {
  const asked = [];
  let gate = held();
  const shared = createSharedAnswers();
  const ask = (key) => shared(key, () => { asked.push(key); return gate.promise; });
  const flood = Array.from({ length: 50 }, () => ask('policy'));
  const other = ask('other');
  gate.release('first');
  assert.deepEqual(new Set(await Promise.all(flood)), new Set(['first']));
  await other;
  gate = held();
  const later = ask('policy');
  gate.release('changed');
  assert.equal(await later, 'changed');
  assert.deepEqual(asked, ['policy', 'other', 'policy']);
  const failingShared = createSharedAnswers();
  const failing = (key) => failingShared(key, () => { throw new Error('no host'); });
  await assert.rejects(failing('x'), /no host/);
  await assert.rejects(failing('x'), /no host/, 'a failure is not kept either');
});

test('requests are bounded per document, per tab and per top-level site', async () => {
  const limit = createRequestLimiter({ perDocument: 2, perTab: 3, perSite: 4 });
  const gate = held();
  const wait = () => gate.promise;
  const caller = (document, tab, site) => ({ document, tab, site });
  const cases = [
    [caller('d1', 't1', 'evil'), true], [caller('d1', 't1', 'evil'), true],
    [caller('d1', 't1', 'evil'), false],  // document full
    [caller('d2', 't1', 'evil'), true], [caller('d3', 't1', 'evil'), false],  // tab full
    [caller('d4', 't2', 'evil'), true], [caller('d5', 't3', 'evil'), false],  // site full
    [caller('d6', 't4', 'shop'), true],  // another site keeps its own bounds
  ];
  const admitted = cases.map(([who, expected], i) => {
    const run = limit(who, wait);
    assert.equal(run !== null, expected, `case ${i}`);
    return run;
  });
  gate.release('done');
  await Promise.all(admitted.filter(Boolean));
  assert.notEqual(limit(caller('d1', 't1', 'evil'), async () => 1), null, 'places are freed');
  const thrown = limit(caller('d7', 't5', 'x'), () => { throw new Error('answer failed'); });
  await assert.rejects(thrown, /answer failed/);
  assert.notEqual(limit(caller('d7', 't5', 'x'), async () => 1), null, 'a failed answer frees its place');
});

test('potentially trustworthy origins, and which an allow-list can name', () => {
  const rows = [
    // origin, trustworthy, nameable
    ['https://shop.example', true, true],
    ['https://shop.example:8443', true, true],
    ['http://shop.example', false, true],
    ['http://127.0.0.1:8080', true, true],
    ['http://127.255.0.9', true, true],
    ['http://[::1]:81', true, true],
    ['http://localhost:3000', true, true],
    ['http://app.localhost', true, true],
    ['http://localhost.example', false, true],
    ['http://128.0.0.1', false, true],
    ['http://[::2]', false, true],
    ['http://10.0.0.1', false, true],
    ['file://', false, false],
    ['file:///C:/page.html', false, false],
    ['null', false, false],
    ['ws://127.0.0.1', false, false],
    ['chrome-extension://abcdefghijklmnop', false, false],
    ['', false, false],
  ];
  for (const [origin, trustworthy, nameable] of rows) {
    assert.equal(isTrustworthyOrigin(origin), trustworthy, origin);
    assert.equal(isNameableOrigin(origin), nameable, origin);
  }
});

test('a top-level site is the scheme and registrable part; hosts that are addresses stand alone', () => {
  const rows = [
    ['https://a.shop.example', 'https://shop.example'],
    ['https://b.shop.example:444', 'https://shop.example'],
    ['http://shop.example', 'http://shop.example'],
    ['http://127.0.0.1:8001', 'http://127.0.0.1'],
    ['http://127.0.0.2:8001', 'http://127.0.0.2'],
    ['http://a.localhost:1', 'http://localhost'],
    ['http://[::1]:9', 'http://[::1]'],
    ['null', 'null'],
  ];
  for (const [origin, site] of rows) assert.equal(siteOf(origin), site, origin);
});

// A browser whose windows open at once and record their ids; with `slowCreate`, each
// window is there (and can be closed) at once, but windows.create resolves only when
// the test calls `resolveCreate()`.
function promptBrowser({ slowCreate = false } = {}) {
  let removed = () => {};
  let nextId = 1;
  const opened = [];
  const urls = [];
  const pendingCreates = [];
  const api = {
    runtime: { getURL: (page) => { urls.push(`chrome-extension://test/${page}`); return urls.at(-1); } },
    windows: {
      onRemoved: { addListener: (listener) => { removed = listener; } },
      create: async () => {
        const id = nextId++;
        opened.push(id);
        if (slowCreate) await new Promise((resolve) => pendingCreates.push(resolve));
        return { id };
      },
      remove: async () => {},
    },
  };
  return { api, opened, urls, close: (id) => removed(id), resolveCreate: () => pendingCreates.shift()() };
}

test('one site\'s frames fill its own prompt share only, and another site is asked next', async () => {
  const browser = promptBrowser();
  const prompts = createPromptWindows(browser.api);
  const evil = 'https://evil.example';
  const asked = [];
  const evilCalls = [];
  for (let port = 1; port <= PROMPTS_PER_SITE + 5; port++) {
    evilCalls.push(prompts.ask(`https://f${port}.evil.example`, evil, () => asked.push(port)));
  }
  const shop = 'https://shop.example';
  let shopQueued = false;
  const shopCall = prompts.ask(shop, shop, () => { shopQueued = true; });
  assert.equal(asked.length, PROMPTS_PER_SITE, "the evil site's own share");
  assert.ok(shopQueued, "another site's first call waits for the user, not refused");
  const busy = await Promise.all(evilCalls.slice(PROMPTS_PER_SITE));
  assert.deepEqual(new Set(busy), new Set(['busy']));
  await tick();
  browser.close(browser.opened[0]);  // the user closes the evil site's first prompt
  await tick();
  const shopPage = { url: browser.urls[0], tab: { windowId: browser.opened[1] } };
  assert.deepEqual(await prompts.handle({ kind: 'prompt-ready' }, shopPage), { origin: shop, topOrigin: shop },
                   "the next prompt is the other site's");
  await prompts.handle({ kind: 'prompt-answer', decision: 'allow' }, shopPage);
  assert.equal(await shopCall, 'allow');
  assert.equal(await evilCalls[0], 'dismissed');
});

test('a prompt closed before the browser reports its window is dismissed, and the next one opens', async () => {
  const browser = promptBrowser({ slowCreate: true });
  const prompts = createPromptWindows(browser.api);
  const first = prompts.ask('https://a.example', 'https://a.example');
  const second = prompts.ask('https://b.example', 'https://b.example');
  await tick();
  browser.close(browser.opened[0]);
  browser.close(999);  // some other window of the user's, closed meanwhile
  browser.resolveCreate();
  const waiting = () => tick().then(() => 'still waiting');
  assert.equal(await Promise.race([first, waiting()]), 'dismissed');
  await tick();
  assert.equal(browser.opened.length, 2, "the other site's prompt opens");
  browser.resolveCreate();
  await tick();
  browser.close(browser.opened[1]);
  assert.equal(await Promise.race([second, waiting()]), 'dismissed',
               'a window closed once the browser reported it');
});

test('a site is answered at its pace after a burst, first come first served, and waits are bounded', async () => {
  let clock = 0;
  const timers = [];
  const pace = createSitePacer({ burst: 2, perSecond: 10, waitingPerSite: 2, now: () => clock,
                                 setTimer: (run, ms) => timers.push([clock + ms, run]) });
  const order = [];
  const turns = ['a1', 'a2', 'a3', 'a4', 'a5'].map((name) => {
    const turn = pace('flood');
    if (turn) turn.then(() => order.push(name));
    return turn;
  });
  assert.equal(turns[4], null, 'beyond the waiting bound');
  assert.ok(pace('quiet'), 'another site has its own tokens');
  await tick();
  assert.deepEqual(order, ['a1', 'a2']);
  const fire = async (until) => {
    clock = until;
    for (const [at, run] of timers.splice(0)) if (at <= clock) run(); else timers.push([at, run]);
    await tick();
  };
  await fire(50);
  assert.deepEqual(order, ['a1', 'a2'], 'no token back before its time');
  await fire(100);
  assert.deepEqual(order, ['a1', 'a2', 'a3']);
  await fire(200);
  assert.deepEqual(order, ['a1', 'a2', 'a3', 'a4']);

  const batched = createSitePacer({ burst: 3, perSecond: 10, waitingPerSite: 10, batch: 3,
                                    now: () => clock, setTimer: (run, ms) => timers.push([clock + ms, run]) });
  const released = [];
  for (let i = 0; i < 6; i++) batched('flood').then(() => released.push(clock));
  await tick();
  await fire(400);
  assert.deepEqual(released, [200, 200, 200], 'not one at a time');
  await fire(500);
  assert.deepEqual(released, [200, 200, 200, 500, 500, 500], 'the waiting three go together');
});
