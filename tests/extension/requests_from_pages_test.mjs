// What the background takes from a page's message, whom it takes it from, how many of a
// page's requests may wait at once, and what the page is told of the host's answer.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  createPageLimiter, MAX_WAITING_PER_PAGE, pageAnswer, readPageRequest, senderOrigin, senderTopOrigin,
} from '../../extension/background/requests_from_pages.js';

const cyclic = { method: 'getCID' };
cyclic.self = cyclic;

test('a page\'s message is refused with its code unless it is a bounded object naming a known method', () => {
  const cases = [
    [null, 'malformed-request', 'Request is not a JSON object'],
    ['getCID', 'malformed-request', 'Request is not a JSON object'],
    [['getCID'], 'malformed-request', 'Request is not a JSON object'],
    [cyclic, 'malformed-request', 'Request is not a JSON object'],
    [{ method: 'getCID', request: 1, pad: 'x'.repeat(256) }, 'malformed-request', 'Message too long'],
    [{ method: 7 }, 'malformed-request', 'Request has no method text'],
    [{ method: 'getCid' }, 'unknown-method', 'Unknown method'],
    [{ method: 'constructor' }, 'unknown-method', 'Unknown method'],
  ];
  for (const [message, code, error] of cases) {
    assert.deepEqual(readPageRequest(message).refused, { code, error }, JSON.stringify(String(message)));
  }
});

test('only the method and the bridge\'s positive integer request number are taken', () => {
  const cases = [
    [{ method: 'getCID', request: 5, origin: 'https://claimed.example' }, 5],
    [{ method: 'getCID', request: Number.MAX_SAFE_INTEGER }, Number.MAX_SAFE_INTEGER],
    [{ method: 'getCID' }, null],
    [{ method: 'getCID', request: 0 }, null],
    [{ method: 'getCID', request: -3 }, null],
    [{ method: 'getCID', request: 1.5 }, null],
    [{ method: 'getCID', request: '5' }, null],
    [{ method: 'getCID', request: 2 ** 53 }, null],
  ];
  for (const [message, request] of cases) {
    assert.deepEqual(readPageRequest(message), { method: 'getCID', request }, JSON.stringify(message));
  }
});

test('the origins come from the browser\'s record of the sender', () => {
  const tab = { id: 4, url: 'https://news.example/story', windowId: 1 };
  const cases = [
    [{ origin: 'https://shop.example', url: 'https://other.example/', frameId: 0, tab }, 'https://shop.example', 'https://shop.example'],
    [{ url: 'https://shop.example/cart?x=1', frameId: 0, tab }, 'https://shop.example', 'https://shop.example'],
    [{ origin: 'https://ads.example', frameId: 3, tab }, 'https://ads.example', 'https://news.example'],
    [{ origin: 'null', frameId: 3, tab }, 'null', 'https://news.example'],
    [{ url: 'not a url', frameId: 2 }, 'null', 'null'],
    [{ origin: 'https://ads.example', frameId: 2, tab: { id: 4, windowId: 1 } }, 'https://ads.example', 'null'],
  ];
  for (const [sender, origin, topOrigin] of cases) {
    assert.equal(senderOrigin(sender), origin, JSON.stringify(sender));
    assert.equal(senderTopOrigin(sender, senderOrigin(sender)), topOrigin, JSON.stringify(sender));
  }
});

test('the host\'s answer reaches the page as an identifier or an error with a code', () => {
  const cases = [
    [{ id: 3, cid: '4632c6ae' }, { cid: '4632c6ae' }],
    [{ cid: '' }, { code: 'no-identifier', error: 'No identifier is stored for this computer' }],
    [{ error: 'Origin not allowed', code: 'origin-not-allowed' }, { error: 'Origin not allowed', code: 'origin-not-allowed' }],
    [{ error: 'Something new' }, { error: 'Something new', code: 'internal-error' }],
    [{ policy: {} }, { error: 'Internal error', code: 'internal-error' }],
    [undefined, { error: 'Internal error', code: 'internal-error' }],
  ];
  for (const [hostAnswer, page] of cases) assert.deepEqual(pageAnswer(hostAnswer), page);
});

// A page's answer that the test settles by hand.
function held() {
  let release;
  const answer = new Promise((resolve) => { release = resolve; });
  return { answer: () => answer, release };
}

test('one document may have MAX_WAITING_PER_PAGE requests waiting; another document, '
     + 'and a later request once one is answered, are not held back', async () => {
  const limiter = createPageLimiter();
  const page = { tab: { id: 1 }, frameId: 0, documentId: 'doc-a', url: 'https://a.example/' };
  const sameFrameNextDocument = { ...page, documentId: 'doc-b' };
  const gate = held();
  const waiting = Array.from({ length: MAX_WAITING_PER_PAGE }, () => limiter.within(page, gate.answer));
  assert.equal((await limiter.within(page, gate.answer)).code, 'too-many-requests');
  assert.deepEqual(await limiter.within(sameFrameNextDocument, async () => ({ cid: 'b' })), { cid: 'b' });
  assert.deepEqual(await createPageLimiter().within(page, async () => ({ cid: 'fresh' })), { cid: 'fresh' },
                   'each limiter counts its own');
  gate.release({ cid: 'a' });
  assert.equal((await Promise.all(waiting)).length, MAX_WAITING_PER_PAGE);
  assert.deepEqual(await limiter.within(page, async () => ({ cid: 'a' })), { cid: 'a' });
});

test('a request whose answer fails still frees its place', async () => {
  const limiter = createPageLimiter();
  const page = { tab: { id: 1 }, frameId: 0, url: 'https://a.example/' };
  for (let i = 0; i < MAX_WAITING_PER_PAGE + 1; i++) {
    await assert.rejects(limiter.within(page, async () => { throw new Error('gone'); }));
  }
  assert.deepEqual(await limiter.within(page, async () => ({ cid: 'a' })), { cid: 'a' });
});
