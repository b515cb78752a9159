// @ts-check
// The options page: the user's decisions, each with a button that withdraws it, and the
// administrator's allow-list when one is in force (read through the host, by the
// background, which keeps the one connection to it).
import '../shared/extension_api.js';
import { createConsentStore, DECISION_PREFIX, DISMISSAL_PREFIX } from '../background/consent_store.js';
import { localize, message } from '../shared/localize.js';
import { REASON_MESSAGES, shownAs, SOURCE_MESSAGES } from './policy_messages.js';

const api = globalThis.vlMarkerExtensionApi;
const store = createConsentStore(api.storage);
/** @type {Record<string, string>} */
const DECISION_TEXT = { allow: 'optionsAllowed', block: 'optionsBlocked', dismissed: 'optionsDismissed' };
/** Why the list is empty, in the user's words. */
const EMPTY_TEXT = {
  'never-decided': 'optionsNone',
  'withdrawn': 'optionsAllWithdrawn',
  'dismissals-ended': 'optionsDismissalsEnded'
};

/** @param {HTMLTableRowElement} row @param {string} text @param {string} [className] */
function cell(row, text, className) {
  const td = row.insertCell();
  td.textContent = text;
  if (className) td.className = className;
  return td;
}

/** @param {HTMLTableSectionElement} body @param {import('../background/consent_store.js').DecisionEntry} entry */
function showDecision(body, entry) {
  const row = body.insertRow();
  row.dataset.origin = entry.origin;
  row.dataset.topOrigin = entry.topOrigin;
  row.dataset.decision = entry.decision;
  cell(row, entry.origin, 'origin');
  if (entry.topOrigin === entry.origin) cell(row, message('optionsTopLevel'));
  else cell(row, entry.topOrigin, 'origin');
  cell(row, message(DECISION_TEXT[entry.decision] || 'optionsBlocked'));
  const withdraw = document.createElement('button');
  withdraw.textContent = message('optionsWithdraw');
  withdraw.className = 'withdraw';
  withdraw.addEventListener('click', async () => {
    await store.withdraw(entry.origin, entry.topOrigin);
    await showDecisions();
  });
  row.insertCell().append(withdraw);
}

// Everything is read before the page changes, so that two redraws cannot interleave.
async function showDecisions() {
  const decisions = await store.list();
  const history = decisions.length === 0 ? await store.emptyHistory() : null;
  const body = /** @type {HTMLTableSectionElement} */ (document.querySelector('#decisions tbody'));
  body.replaceChildren();
  for (const entry of decisions) showDecision(body, entry);
  const none = /** @type {HTMLElement} */ (document.getElementById('none'));
  none.textContent = history ? message(EMPTY_TEXT[history]) : '';
  none.dataset.history = history || '';
  none.hidden = history === null;
  /** @type {HTMLElement} */ (document.getElementById('decisions')).hidden = history !== null;
  document.body.dataset.decisions = String(decisions.length);
}

async function showPolicy() {
  /** @type {import('../background/host_connection.js').HostAnswer} */
  let answer;
  try {
    /** @type {import('../background/background.js').PolicyQuestion} */
    const question = { kind: 'policy' };
    answer = await api.runtime.sendMessage(question);
  } catch (error) {
    answer = { error: String(error instanceof Object && 'message' in error ? error.message : error) };
  }
  const policy = answer && answer.policy;
  if (!policy) {
    const unavailable = /** @type {HTMLElement} */ (document.getElementById('policy-unavailable'));
    unavailable.textContent = message('optionsPolicyUnavailable', [String(answer && answer.error)]);
    unavailable.hidden = false;
    return;
  }
  if (!policy.inForce) return;
  /** @type {HTMLElement} */ (document.getElementById('managed-source')).textContent =
    message('optionsManagedSource', [shownAs(SOURCE_MESSAGES, policy.source, message)]);
  const list = /** @type {HTMLElement} */ (document.getElementById('managed-entries'));
  for (const entry of policy.entries || []) {
    const item = document.createElement('li');
    item.className = 'origin';
    item.textContent = entry.allowed
      ? entry.entry
      : message('optionsEntryIgnored', [entry.entry, shownAs(REASON_MESSAGES, entry.reason, message)]);
    list.append(item);
  }
  /** @type {HTMLElement} */ (document.getElementById('managed')).hidden = false;
}

// Another tab's prompt may decide while this page is open.
api.storage.onChanged.addListener((changes) => {
  if (Object.keys(changes).some((key) => key.startsWith(DECISION_PREFIX) || key.startsWith(DISMISSAL_PREFIX))) {
    showDecisions();
  }
});

localize(document);
Promise.all([showDecisions(), showPolicy()]).finally(() => { document.body.dataset.ready = 'true'; });
