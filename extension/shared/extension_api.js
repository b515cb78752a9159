// @ts-check
// The browser's extension API object, picked here once: `browser` where the browser
// gives it (Firefox), `chrome` elsewhere (Chromium's family). A plain script, so that
// the bridge's isolated world can load it as well as the background's and the pages'
// modules; it adds one name to its global.
'use strict';

globalThis.vlMarkerExtensionApi = globalThis.browser || globalThis.chrome;
