// The host connection over a fake runtime whose ports the test answers by hand: hello
// first on each port, answers matched by id (in any order) or, from a host that echoes
// no id, first in first out; a host that exits or cannot start; a new port after one
// went.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createHostConnection } from '../../extension/background/host_connection.js';
import { fakeRuntime, settled } from './doubles.mjs';

const HOST = 'com.quorixgc.vl_marker';
const LEVEL_2_HELLO = { protocol: 2, version: '1.0.0.1' };
// A host of the first release knows no hello and echoes no id.
const LEVEL_1_HELLO = { error: 'Unknown method', code: 'unknown-method' };

function unavailable(cause) {
  return { error: 'vl_marker host unavailable: ' + cause, code: 'host-unavailable' };
}

function setUp() {
  const runtime = fakeRuntime();
  return { runtime, host: createHostConnection(runtime) };
}

// The host on the newest port answers hello with `hello`, by hello's id unless it echoes
// none; resolves with the port once the requests waiting for hello are posted.
async function helloFrom(runtime, hello, { echoesIds = true } = {}) {
  const port = runtime.ports.at(-1);
  port.answer(echoesIds ? { ...hello, id: port.posted[0].id } : hello);
  await settled();
  return port;
}

test('hello goes first, with the extension\'s level and version; each request then gets its own id', async () => {
  const t = setUp();
  t.host.ask({ method: 'policy' }, 2);
  t.host.ask({ method: 'getCID', origin: 'https://a.example' }, 2);
  const port = await helloFrom(t.runtime, LEVEL_2_HELLO);
  assert.deepEqual(t.runtime.connected, [HOST]);
  const [hello, ...requests] = port.posted;
  assert.deepEqual(hello, { method: 'hello', protocol: 2, version: '1.0.0.1', id: hello.id });
  assert.deepEqual(requests.map((r) => r.method), ['policy', 'getCID']);
  const ids = port.posted.map((r) => r.id);
  assert.ok(ids.every(Number.isSafeInteger) && new Set(ids).size === ids.length, String(ids));
});

test('answers that come back out of order reach the request whose id they echo', async () => {
  const t = setUp();
  const first = t.host.ask({ method: 'getCID', origin: 'https://a.example' }, 2);
  const second = t.host.ask({ method: 'getCID', origin: 'https://b.example' }, 2);
  const third = t.host.ask({ method: 'policy' }, 2);
  const port = await helloFrom(t.runtime, LEVEL_2_HELLO);
  const [, a, b, policy] = port.posted;
  port.answer({ id: policy.id, policy: { inForce: false, source: 'none', entries: [] } });
  port.answer({ id: 987654, cid: 'stranger' });  // names no request: dropped
  port.answer({ id: b.id, cid: 'bbbbbbbb' });
  port.answer({ id: a.id, cid: 'aaaaaaaa' });
  assert.deepEqual(await first, { id: a.id, cid: 'aaaaaaaa' });
  assert.deepEqual(await second, { id: b.id, cid: 'bbbbbbbb' });
  assert.equal((await third).policy.inForce, false);
});

test('a host that echoes no id is level 1: its answers settle the oldest request first, '
     + 'and a request needing level 2 gets host-too-old without reaching it', async () => {
  const t = setUp();
  const tooOld = t.host.ask({ method: 'getCID', origin: 'https://a.example' }, 2);
  const first = t.host.ask({ method: 'getCID', origin: 'https://a.example' }, 1);
  const second = t.host.ask({ method: 'getCID', origin: 'https://b.example' }, 1);
  const port = await helloFrom(t.runtime, LEVEL_1_HELLO, { echoesIds: false });
  assert.equal((await tooOld).code, 'host-too-old');
  assert.deepEqual(port.posted.slice(1).map((r) => r.origin), ['https://a.example', 'https://b.example']);
  port.answer({ cid: '11111111' });
  port.answer({ cid: '22222222' });
  assert.deepEqual([await first, await second], [{ cid: '11111111' }, { cid: '22222222' }]);
});

test('a host that exits settles every waiting request with host-unavailable and its cause, '
     + 'in both browsers\' ways of telling it; the next request opens a new port with a new hello', async () => {
  for (const firefox of [false, true]) {
    const t = setUp();
    const waiting = [t.host.ask({ method: 'policy' }, 2), t.host.ask({ method: 'policy' }, 2)];
    (await helloFrom(t.runtime, LEVEL_2_HELLO)).exit('Native host has exited.', { firefox });
    assert.deepEqual(await Promise.all(waiting), [unavailable('Native host has exited.'),
                                                  unavailable('Native host has exited.')]);
    const again = t.host.ask({ method: 'policy' }, 2);
    assert.equal(t.runtime.ports.length, 2, 'a new port');
    const port = await helloFrom(t.runtime, LEVEL_2_HELLO);
    assert.equal(port.posted[0].method, 'hello');
    port.answer({ id: port.posted[1].id, policy: { inForce: true } });
    assert.deepEqual(await again, { id: port.posted[1].id, policy: { inForce: true } });
  }
});

test('a host that exits before its hello is answered: the requests behind it get host-unavailable', async () => {
  const { runtime, host } = setUp();
  const asked = host.ask({ method: 'policy' }, 2);
  runtime.ports[0].exit('Specified native messaging host not found.');
  assert.deepEqual(await asked, unavailable('Specified native messaging host not found.'));
  assert.equal(runtime.ports[0].posted.length, 1, 'only hello was sent');
});

test('a port that cannot be opened or posted to answers host-unavailable, and is tried again next time', async () => {
  const { runtime, host } = setUp();
  runtime.refuse = new Error('Access to the native messaging host is forbidden.');
  assert.deepEqual(await host.ask({ method: 'policy' }),
                   unavailable('Access to the native messaging host is forbidden.'));
  runtime.refuse = null;
  const asked = host.ask({ method: 'policy' });
  runtime.ports[0].failPost = new Error('Attempting to use a disconnected port object');
  await helloFrom(runtime, LEVEL_2_HELLO);
  assert.deepEqual(await asked, unavailable('Attempting to use a disconnected port object'));
  assert.deepEqual(runtime.connected, [HOST, HOST]);
});
