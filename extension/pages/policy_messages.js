// @ts-check
// The host describes the administrator's allow-list in fixed English words; the options
// page shows them through the extension's own messages, so that they read in the
// user's language. A word the table does not know (a host older or newer than this
// extension) is shown as the host wrote it.

/** Where the list is set (the host's `source`). @type {Readonly<Record<string, string>>} */
export const SOURCE_MESSAGES = Object.freeze({
  machine: 'optionsSourceMachine',
  user: 'optionsSourceUser'
});

/** Why an entry is ignored (the host's `reason`). @type {Readonly<Record<string, string>>} */
export const REASON_MESSAGES = Object.freeze({
  'empty': 'optionsReasonEmpty',
  'too long to be an origin': 'optionsReasonTooLong',
  'no scheme:// or a malformed scheme': 'optionsReasonBadScheme',
  'a scheme other than http or https needs a port': 'optionsReasonNoDefaultPort',
  'user name or password before the host': 'optionsReasonUserInfo',
  'path, query or fragment after the host (an origin has none, not even /)': 'optionsReasonPathQueryFragment',
  'not a host name (letters, digits, - and _ in dot-separated labels, no trailing dot)': 'optionsReasonBadHost',
  'not a plain IPv4 address or [IPv6] address': 'optionsReasonBadAddress',
  '* only as the whole first label over a host name, as in https://*.example.com': 'optionsReasonBadWildcard',
  'port not a number from 1 to 65535': 'optionsReasonBadPort',
  'invalid': 'optionsReasonInvalid'
});

/**
 * The host's `word` in the user's language through `table`, or the word itself.
 * @param {Readonly<Record<string, string>>} table @param {unknown} word
 * @param {(name: string) => string} message
 */
export function shownAs(table, word, message) {
  const text = String(word);
  const name = Object.prototype.hasOwnProperty.call(table, text) ? table[text] : undefined;
  return (name && message(name)) || text;
}
