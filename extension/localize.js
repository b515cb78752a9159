// Fills every element that names a message in data-i18n with that message's text from
// _locales, so the extension's pages hold no text of their own.
const api = globalThis.browser || globalThis.chrome;

export function message(name, substitutions) {
  return api.i18n.getMessage(name, substitutions);
}

export function localize(root) {
  for (const element of root.querySelectorAll('[data-i18n]')) {
    element.textContent = message(element.dataset.i18n);
  }
}
