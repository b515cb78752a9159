// @ts-check
// Fills every element that names a message in data-i18n with that message's text from
// _locales, so the extension's pages hold no text of their own.
import './extension_api.js';

const api = globalThis.vlMarkerExtensionApi;

/** @param {string} name @param {string[]} [substitutions] */
export function message(name, substitutions) {
  return api.i18n.getMessage(name, substitutions);
}

/** @param {ParentNode} root */
export function localize(root) {
  for (const element of root.querySelectorAll('[data-i18n]')) {
    element.textContent = message(element.getAttribute('data-i18n') || '');
  }
}
