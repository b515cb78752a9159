// The options page's words for what the host says of the allow-list: a known word reads
// as the extension's message, and anything else (a host older or newer than this
// extension, a catalogue without the message) as the host wrote it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { REASON_MESSAGES, shownAs, SOURCE_MESSAGES } from '../../extension/pages/policy_messages.js';

const catalogue = { optionsSourceMachine: 'dieser Computer', optionsReasonEmpty: 'leer' };
// As the browser's i18n.getMessage: '' for a name it does not know, a TypeError for a name
// that is not a string.
const message = (name) => {
  if (typeof name !== 'string') throw new TypeError(`message name ${typeof name}`);
  return Object.hasOwn(catalogue, name) ? catalogue[name] : '';
};

test('known words are translated, and every other word is shown as the host sent it', () => {
  const rows = [
    [SOURCE_MESSAGES, 'machine', 'dieser Computer'],
    [REASON_MESSAGES, 'empty', 'leer'],
    [SOURCE_MESSAGES, 'domain', 'domain'],                 // a source a newer host may add
    [REASON_MESSAGES, 'reworded reason', 'reworded reason'],
    [SOURCE_MESSAGES, 'user', 'user'],                     // known, but no such message here
    [REASON_MESSAGES, 'constructor', 'constructor'],       // names every object inherits
    [REASON_MESSAGES, '__proto__', '__proto__'],
    [SOURCE_MESSAGES, 'toString', 'toString'],
    [SOURCE_MESSAGES, undefined, 'undefined'],
  ];
  for (const [table, word, shown] of rows) assert.equal(shownAs(table, word, message), shown, String(word));
});
