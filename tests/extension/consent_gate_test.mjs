// The consent gate's decisions over the real consent store on in-memory storage areas, a
// host that records every request, and a prompt that answers as told: the cases the
// browser tests cannot stage (a policy that vanishes between two requests, a host that
// cannot say whether a policy is in force, an opaque origin, a full prompt queue) and
// what reaches the host in each. Then what the store keeps of the user's decisions.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createConsentGate } from '../../extension/background/consent_gate.js';
import { createConsentStore } from '../../extension/background/consent_store.js';
import { memoryArea } from './doubles.mjs';

const CID = { cid: '4632c6ae' };
const NOT_ALLOWED = { code: 'not-allowed-by-user',
                      error: 'The user did not allow this site to read the computer identifier' };
const SITE = 'https://shop.example';

// policies: what the host's successive policy answers say ("none", "in-force", or an
// error answer); getCIDs: its successive getCID answers under a policy.
function setUp({ policies = ['none'], underPolicy = [CID], choice = 'allow' } = {}) {
  const sent = [];
  const prompted = [];
  const store = createConsentStore({ local: memoryArea(), session: memoryArea() });
  const askHost = async (request) => {
    sent.push(request);
    if (request.method === 'policy') {
      const next = policies.length > 1 ? policies.shift() : policies[0];
      if (typeof next === 'object') return next;
      return { policy: { inForce: next === 'in-force', source: next === 'in-force' ? 'machine' : 'none',
                         fault: null, entries: [] } };
    }
    if (request.userAllowed) return CID;
    return underPolicy.length > 1 ? underPolicy.shift() : underPolicy[0];
  };
  let release;
  const answered = new Promise((resolve) => { release = resolve; });
  // Resolves once `count` prompts were asked for, however many awaits lead to them.
  const waitingForAsks = [];
  const whenPrompted = (count) => new Promise((resolve) => {
    if (prompted.length >= count) resolve();
    else waitingForAsks.push([count, resolve]);
  });
  const prompts = {
    async ask(origin, topOrigin, onQueued) {
      prompted.push([origin, topOrigin]);
      if (choice !== 'busy') onQueued();
      for (const [count, resolve] of waitingForAsks) if (prompted.length >= count) resolve();
      if (choice === 'held') { await answered; return 'allow'; }
      return choice;
    }
  };
  return { gate: createConsentGate({ askHost, store, prompts }), store, sent, prompted, release, whenPrompted };
}

test('no policy, the user allows: asked once, then answered from the stored decision', async () => {
  const t = setUp();
  assert.deepEqual(await t.gate.getCID(SITE, SITE), CID);
  assert.deepEqual(await t.gate.getCID(SITE, SITE), CID);
  assert.deepEqual(t.prompted, [[SITE, SITE]]);
  assert.deepEqual(t.sent, [{ method: 'policy' },
                            { method: 'getCID', origin: SITE, userAllowed: true },
                            { method: 'getCID', origin: SITE, userAllowed: true }]);
});

test('Block and a closed prompt refuse now and later, and the host hears only the policy question', async () => {
  for (const choice of ['block', 'dismissed']) {
    const t = setUp({ choice });
    assert.deepEqual(await t.gate.getCID(SITE, SITE), NOT_ALLOWED);
    assert.deepEqual(await t.gate.getCID(SITE, SITE), NOT_ALLOWED);
    assert.equal(t.prompted.length, 1, choice);
    assert.ok(t.sent.every((r) => r.method === 'policy' && !('origin' in r)), choice);
  }
});

test('a prompt that could not open refuses and is asked again next time', async () => {
  const t = setUp({ choice: 'failed' });
  assert.deepEqual(await t.gate.getCID(SITE, SITE), NOT_ALLOWED);
  assert.deepEqual(await t.gate.getCID(SITE, SITE), NOT_ALLOWED);
  assert.equal(t.prompted.length, 2);
});

test('a full prompt queue refuses with too-many-requests and keeps nothing', async () => {
  const t = setUp({ choice: 'busy' });
  assert.equal((await t.gate.getCID(SITE, SITE)).code, 'too-many-requests');
  assert.equal(await t.store.decisionFor(SITE, SITE), null);
});

test('concurrent calls of one pair share one prompt; another pair gets its own', async () => {
  const t = setUp({ choice: 'held' });
  const calls = [t.gate.getCID(SITE, SITE), t.gate.getCID(SITE, SITE),
                 t.gate.getCID('https://ads.example', SITE)];
  await t.whenPrompted(2);
  assert.deepEqual(t.prompted, [[SITE, SITE], ['https://ads.example', SITE]]);
  t.release();
  assert.deepEqual(await Promise.all(calls), [CID, CID, CID]);
  assert.equal(t.prompted.length, 2);
});

test('each call that waits for the user is reported once, before the decision; a call answered '
 + 'from a stored decision, under a policy, or refused with a full queue is not', async () => {
  const t = setUp({ choice: 'held' });
  const reports = [0, 0, 0];
  let allReported;
  const reported = new Promise((resolve) => { allReported = resolve; });
  const calls = reports.map((_, i) => t.gate.getCID(SITE, SITE, () => {
    reports[i]++;
    if (reports.every((count) => count > 0)) allReported();
  }));
  await reported;
  assert.deepEqual(reports, [1, 1, 1]);
  t.release();
  await Promise.all(calls);
  let later = 0;
  await t.gate.getCID(SITE, SITE, () => { later++; });
  const underPolicy = setUp({ policies: ['in-force'] });
  await underPolicy.gate.getCID(SITE, SITE, () => { later++; });
  const busy = setUp({ choice: 'busy' });
  await busy.gate.getCID(SITE, SITE, () => { later++; });
  assert.equal(later, 0);
  assert.deepEqual(reports, [1, 1, 1]);
});

test('a frame\'s decision is kept for its pair alone', async () => {
  const t = setUp({ choice: 'block' });
  await t.store.remember('https://ads.example', SITE, 'allow');
  assert.deepEqual(await t.gate.getCID('https://ads.example', SITE), CID);
  assert.deepEqual(await t.gate.getCID('https://ads.example', 'https://news.example'), NOT_ALLOWED);
  assert.deepEqual(t.prompted, [['https://ads.example', 'https://news.example']]);
});

test('under a policy the allow-list decides over a stored Block, and nobody is asked', async () => {
  const refused = { error: 'Origin not allowed', code: 'origin-not-allowed' };
  for (const answer of [CID, refused]) {
    const t = setUp({ policies: ['in-force'], underPolicy: [answer] });
    await t.store.remember(SITE, SITE, 'block');
    assert.deepEqual(await t.gate.getCID(SITE, SITE), answer);
    assert.deepEqual(t.prompted, []);
    assert.deepEqual(t.sent[1], { method: 'getCID', origin: SITE, userAllowed: false });
  }
});

test('a policy removed between the two requests falls to the user, once', async () => {
  const consentRequired = { error: 'The user has not allowed this site', code: 'consent-required' };
  const t = setUp({ policies: ['in-force', 'none'], underPolicy: [consentRequired] });
  assert.deepEqual(await t.gate.getCID(SITE, SITE), CID);
  assert.deepEqual(t.prompted, [[SITE, SITE]]);
  assert.deepEqual(t.sent.map((r) => [r.method, r.userAllowed]),
                   [['policy', undefined], ['getCID', false], ['getCID', true]]);
});

test('a host that cannot answer the policy question gives its error, with no prompt', async () => {
  const unavailable = { error: 'vl_marker host unavailable: Native host has exited.', code: 'host-unavailable' };
  const t = setUp({ policies: [unavailable] });
  assert.deepEqual(await t.gate.getCID(SITE, SITE), unavailable);
  assert.deepEqual(t.prompted, []);
  assert.equal(t.sent.length, 1);
});

test('an opaque origin or embedding site is refused without a prompt when no policy is in force', async () => {
  const t = setUp();
  assert.deepEqual(await t.gate.getCID('null', SITE), NOT_ALLOWED);
  assert.deepEqual(await t.gate.getCID(SITE, 'null'), NOT_ALLOWED);
  assert.deepEqual(t.prompted, []);
});

test('withdrawing makes the next call ask again', async () => {
  const t = setUp();
  await t.gate.getCID(SITE, SITE);
  await t.store.withdraw(SITE, SITE);
  await t.gate.getCID(SITE, SITE);
  assert.equal(t.prompted.length, 2);
});

test('the store keeps Allow and Block across a restart, a closed prompt only for the session, '
     + 'and a later decision over an earlier one', async () => {
  const local = memoryArea();
  const store = createConsentStore({ local, session: memoryArea() });
  await store.remember(SITE, SITE, 'block');
  await store.remember('https://ads.example', SITE, 'dismissed');
  await store.remember(SITE, SITE, 'allow');
  assert.deepEqual((await store.list()).map((e) => [e.origin, e.decision]).sort(),
                   [['https://ads.example', 'dismissed'], [SITE, 'allow']]);
  const restarted = createConsentStore({ local, session: memoryArea() });
  assert.equal(await restarted.decisionFor(SITE, SITE), 'allow');
  assert.equal(await restarted.decisionFor('https://ads.example', SITE), null);
  await assert.rejects(store.remember(SITE, SITE, 'maybe'));
});

test('an empty list knows why: nothing decided yet, decisions withdrawn, or closed prompts '
     + 'forgotten with the browser session', async () => {
  const fresh = createConsentStore({ local: memoryArea(), session: memoryArea() });
  assert.equal(await fresh.emptyHistory(), 'never-decided');

  const local = memoryArea();
  const dismissedOnly = createConsentStore({ local, session: memoryArea() });
  await dismissedOnly.remember(SITE, SITE, 'dismissed');
  const afterRestart = createConsentStore({ local, session: memoryArea() });
  assert.deepEqual(await afterRestart.list(), []);
  assert.equal(await afterRestart.emptyHistory(), 'dismissals-ended');

  for (const decision of ['allow', 'block', 'dismissed']) {
    const store = createConsentStore({ local: memoryArea(), session: memoryArea() });
    await store.remember(SITE, SITE, decision);
    await store.withdraw(SITE, SITE);
    assert.deepEqual(await store.list(), [], decision);
    assert.equal(await store.decisionFor(SITE, SITE), null, decision);
    assert.equal(await store.emptyHistory(), 'withdrawn', decision);
  }
});
