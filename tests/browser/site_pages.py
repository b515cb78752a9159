"""Pages and a browser session for checks of one site against another, shared by the
site bounds test and the flood benchmark: a page framing many origins, a flooding page,
a caller's sequential calls timed, and either browser started with the extension, the
host registered and a few plain names resolving to 127.0.0.1."""

import os

from browser_harness import HostRegistration, fresh_dir

# Names that are neither loopback nor secure; the browser maps them to 127.0.0.1.
PLAIN_NAMES = ("plain.test", "other.test")

# Frames given in ?frames=URL,URL,... each call getCID() once loaded; window.results[i]
# is frame i's answer: "cid:<identifier>" or "rejected:<code>".
FRAMES_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<script>
const urls = new URLSearchParams(location.search).get('frames').split(',');
window.results = urls.map(() => null);
const frames = urls.map(url => {
  const frame = document.createElement('iframe');
  frame.src = url;
  document.body.appendChild(frame);
  return frame;
});
window.addEventListener('message', event => {
  const i = frames.findIndex(frame => frame.contentWindow === event.source);
  if (i >= 0) window.results[i] = event.data;
});
</script></body></html>
"""

CALLING_FRAME = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<script>
window.vlMarker.getCID().then(v => 'cid:' + v, e => 'rejected:' + e.code)
  .then(text => parent.postMessage(text, '*'));
</script></body></html>
"""

# ?n=N frames of this origin; from window.startFlood() to window.stopFlood() each keeps
# ?calls=C calls in flight without pause; window.floodCounts() sums their outcomes by
# code.
FLOOD_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<script>
const query = new URLSearchParams(location.search);
const frames = Array.from({length: Number(query.get('n'))}, () => {
  const frame = document.createElement('iframe');
  frame.src = '/flood-frame.html?calls=' + query.get('calls');
  document.body.appendChild(frame);
  return frame;
});
window.framesLoaded = Promise.all(frames.map(f => new Promise(r => { f.onload = r; })));
window.startFlood = () => frames.forEach(f => f.contentWindow.start());
window.stopFlood = () => Promise.all(frames.map(f => f.contentWindow.stop()));
window.floodCounts = () => {
  const sum = {};
  for (const f of frames) for (const [k, v] of Object.entries(f.contentWindow.counts || {}))
    sum[k] = (sum[k] || 0) + v;
  return JSON.stringify(sum);
};
</script></body></html>
"""

FLOOD_FRAME = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head><body>
<script>
window.counts = {};
let flooding = false;
let running = [];
async function keepCalling() {
  while (flooding) {
    let outcome;
    try { await window.vlMarker.getCID(); outcome = 'cid'; } catch (e) { outcome = e.code; }
    window.counts[outcome] = (window.counts[outcome] || 0) + 1;
  }
}
const calls = Number(new URLSearchParams(location.search).get('calls'));
window.start = () => { flooding = true; running = Array.from({length: calls}, keepCalling); };
// Resolves once every call in flight has settled.
window.stop = () => { flooding = false; return Promise.all(running); };
</script></body></html>
"""

SITE_PAGES = {"/frames.html": FRAMES_PAGE, "/calling-frame.html": CALLING_FRAME,
              "/flood.html": FLOOD_PAGE, "/flood-frame.html": FLOOD_FRAME}


def sequential_calls(count):
    """An expression: `count` calls one after another, as JSON [[answer, ms], ...]."""
    return f"""(async () => {{
      const out = [];
      for (let i = 0; i < {count}; i++) {{
        const start = performance.now();
        let answer;
        try {{ answer = 'cid:' + await window.vlMarker.getCID(); }}
        catch (e) {{ answer = 'rejected:' + e.code; }}
        out.push([answer, performance.now() - start]);
      }}
      return JSON.stringify(out);
    }})()"""


class Session:
    """One browser of `kind` with `extension` loaded, the host registered where it
    looks (started as `command` instead, where given), and PLAIN_NAMES resolving to
    127.0.0.1."""

    def __init__(self, kind, binary, extension, host_manifest, wine_run, prefix, host_exe,
                 work, command=None):
        self.kind, self.binary, self.extension = kind, binary, extension
        self.host_manifest = host_manifest
        self.root = fresh_dir(work)
        if kind == "chromium":
            manifest_dir = os.path.join(self.root, "profile", "NativeMessagingHosts")
        else:
            manifest_dir = os.path.join(self.root, "home", ".mozilla", "native-messaging-hosts")
        self.registration = HostRegistration(self.root, host_manifest, manifest_dir,
                                             wine_run, prefix, host_exe, command)

    async def __aenter__(self):
        log = os.path.join(self.root, f"{self.kind}.log")
        if self.kind == "chromium":
            from chromium_cdp import Chromium, ChromiumPrompts
            rules = ", ".join(f"MAP {name} 127.0.0.1" for name in PLAIN_NAMES)
            self.browser = Chromium(self.binary, os.path.join(self.root, "profile"),
                                    self.extension, log,
                                    extra_args=[f"--host-resolver-rules={rules}"])
            self.prompts = ChromiumPrompts.of(self.browser, self.host_manifest)
        else:
            from firefox_bidi import Firefox, FirefoxPrompts
            self.browser = Firefox(self.binary, os.path.join(self.root, "home"), log, {
                "network.dns.localDomains": ",".join(PLAIN_NAMES),
                "dom.security.https_first": False,
                "dom.security.https_only_mode": False,
            })
            self.prompts = FirefoxPrompts(self.browser)
        try:
            await self.browser.connect()
            if self.kind == "firefox":
                await self.browser.install_temporary(self.extension)
        except BaseException:
            await self.browser.close()
            raise
        return self

    async def __aexit__(self, *_):
        await self.browser.close()
