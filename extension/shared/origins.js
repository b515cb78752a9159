// @ts-check
// What the extension concludes from a serialised origin alone: whether a page there can
// be a secure context, and which top-level site it belongs to. Pure functions over
// text, so any context can load them.

/**
 * Whether `origin` is potentially trustworthy as browsers define it: `https:`, or
 * `http:` on 127.0.0.0/8, [::1], `localhost` or a name under `.localhost`. Opaque
 * origins ("null"), `file:` and every other scheme are not.
 * @param {string} origin
 * @returns {boolean}
 */
export function isTrustworthyOrigin(origin) {
  const url = parsedOrigin(origin);
  if (!url) return false;
  if (url.protocol === 'https:') return true;
  return url.protocol === 'http:' && isLoopbackHost(url.hostname);
}

/**
 * The top-level site that `origin` belongs to, as text: its scheme and host for an
 * address or a loopback name, else its scheme and its last two labels. Without the
 * public suffix list, sites under a suffix of two labels (`*.co.uk`) fall together:
 * they share one site's bounds, which never lets one site take another's. "null" for
 * an origin that names no host.
 * @param {string} origin
 * @returns {string}
 */
export function siteOf(origin) {
  const url = parsedOrigin(origin);
  if (!url || !url.hostname) return 'null';
  const host = url.hostname;
  if (isAddress(host)) return `${url.protocol}//${host}`;
  if (host === 'localhost' || host.endsWith('.localhost')) return `${url.protocol}//localhost`;
  const labels = host.replace(/\.$/, '').split('.');
  return `${url.protocol}//${labels.slice(-2).join('.')}`;
}

/**
 * @param {string} origin
 * @returns {URL | null} the origin parsed, or null when it is opaque or not an origin
 */
function parsedOrigin(origin) {
  if (typeof origin !== 'string' || origin === 'null') return null;
  try {
    const url = new URL(origin);
    return url.origin === 'null' ? null : url;
  } catch (error) {
    return null;
  }
}

/** @param {string} host a URL's hostname: IPv6 in brackets, names in lower case */
function isLoopbackHost(host) {
  if (host === '[::1]') return true;
  if (host === 'localhost' || host.endsWith('.localhost')) return true;
  return /^127\.\d+\.\d+\.\d+$/.test(host);
}

/** @param {string} host */
function isAddress(host) {
  return host.startsWith('[') || /^\d+\.\d+\.\d+\.\d+$/.test(host);
}

/**
 * Whether an administrator's allow-list can name `origin` and so let a page there in
 * that is not a secure context: only an `http:` or `https:` origin with a host, never
 * `file:` or an opaque one.
 * @param {string} origin
 * @returns {boolean}
 */
export function isNameableOrigin(origin) {
  const url = parsedOrigin(origin);
  return url !== null && (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname !== '';
}
