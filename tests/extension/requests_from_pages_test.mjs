// What the background takes from a page's message, whom it takes it from and counts it
// against, whether the sender is a secure context, and what the page is told of the
// host's answer.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  callerOf, pageAnswer, readPageRequest, senderIsSecure, senderOrigin, senderTopOrigin,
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

test('only the method, the bridge\'s positive integer request number and its report of an '
     + 'insecure frame are taken', () => {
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
    assert.deepEqual(readPageRequest(message), { method: 'getCID', request, reportedInsecure: false },
                     JSON.stringify(message));
  }
  for (const [secure, reportedInsecure] of [[false, true], [true, false], ['no', false], [0, false]]) {
    assert.equal(readPageRequest({ method: 'getCID', secure }).reportedInsecure, reportedInsecure,
                 String(secure));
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

test('a caller is counted by its document, its tab and its top-level site', () => {
  const page = { tab: { id: 1 }, frameId: 0, documentId: 'doc-a', url: 'https://a.example/' };
  const caller = callerOf(page, 'https://www.a.example');
  assert.deepEqual(caller, { document: '1/0/doc-a', tab: '1', site: 'https://a.example' });
  assert.notEqual(callerOf({ ...page, documentId: 'doc-b' }, 'https://a.example').document, caller.document,
                  'the next document of the frame is counted apart');
  assert.notEqual(callerOf({ ...page, frameId: 2 }, 'https://a.example').document, caller.document);
  assert.equal(callerOf({ ...page, tab: { id: 2 } }, 'https://a.example').tab, '2');
});

test('a sender is a secure context only if both origins can be and the bridge did not say otherwise', () => {
  const secure = { reportedInsecure: false };
  const cases = [
    ['https://a.example', 'https://a.example', secure, true],
    ['http://127.0.0.1:8080', 'http://localhost:3000', secure, true],
    ['https://a.example', 'https://a.example', { reportedInsecure: true }, false],
    ['https://ads.example', 'http://news.example', secure, false],
    ['http://ads.example', 'https://news.example', secure, false],
    ['null', 'https://news.example', secure, false],
    ['file://', 'file://', secure, false],
  ];
  for (const [origin, topOrigin, request, expected] of cases) {
    assert.equal(senderIsSecure(origin, topOrigin, request), expected, `${origin} in ${topOrigin}`);
  }
});
