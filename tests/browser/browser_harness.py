"""What the browser tests share: a page server on 127.0.0.1, the native host registered
through a wrapper script that counts its starts and keeps a copy of what the browser
sent, the Windows registry and nphost as oracles, and browser processes that are always
killed at exit."""

import asyncio
import atexit
import http.server
import inspect
import itertools
import json
import os
import re
import shlex
import shutil
import signal
import socketserver
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import native_messaging  # noqa: E402

HOST_NAME = "com.quorixgc.vl_marker"
STORE_KEY = r"HKCU\Software\AppDataLow\Software\QuorixIE"
# The bound of one step of a scenario: one request to the browser, one page's load, one
# window's opening. A slow machine makes a scenario slow, never failing: nothing bounds
# a whole scenario, and a step that stalls fails with its own name.
STEP_SECONDS = 90

# A page's call, as text: "cid:<identifier>" or "rejected:<the rejection's message>".
GET = "window.vlMarker.getCID().then(v => 'cid:' + v, e => 'rejected:' + e.message)"
# The same, with the rejection's code: "rejected:<code>:<message>".
GET_CODED = ("window.vlMarker.getCID().then(v => 'cid:' + v, "
             "e => 'rejected:' + e.code + ':' + e.message)")
# What getcid.html shows: its state, status text, answering path and identifier.
EXAMPLE_SHOWS = """[document.getElementById('status').dataset.state,
  document.getElementById('status').textContent, document.getElementById('path').textContent,
  document.getElementById('identifier').textContent].join('|')"""


class Failures:
    """Collects failed checks; the test exits non-zero when any failed."""

    def __init__(self):
        self.count = 0

    def check(self, what, ok, detail=""):
        if ok:
            print("ok  ", what)
        else:
            self.count += 1
            print("FAIL", what, ("- " + detail) if detail else "")

    def exit(self):
        print(f"{self.count} failed")
        sys.exit(1 if self.count else 0)


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


CONTENT_TYPES = {".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8"}


def serve_pages(pages):
    """Serves {path: text} on 127.0.0.1 at a free port, as HTML or, for a path ending
    in .js, as script; returns the port."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = pages.get(self.path.split("?")[0])
            if body is None:
                self.send_error(404)
                return
            data = body.encode()
            content_type = CONTENT_TYPES.get(os.path.splitext(self.path.split("?")[0])[1],
                                             "text/html; charset=utf-8")
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def serve_files():
    """Serves a dict {path: (content type, bytes)} on 127.0.0.1 at a free port, as it is
    at each request, so a test can change what is served. Returns the dict, the list
    of paths requested (in order) and the port."""
    served, requested = {}, []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = self.path.split("?")[0]
            requested.append(path)
            found = served.get(path)
            if found is None:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", found[0])
            self.send_header("Content-Length", str(len(found[1])))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(found[1])

        def log_message(self, *args):
            pass

    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return served, requested, server.server_address[1]


def in_private_mount_namespace(folder):
    """Runs the rest of this test in a mount namespace of its own with an empty tmpfs
    over `folder`, so that browser policies written there never reach this machine's
    browsers. Re-executes the test under `unshare -m`; exits 77 (skipped) when that
    cannot be done (it needs root)."""
    if os.environ.get("VLM_PRIVATE_MOUNTS") != folder:
        if os.geteuid() != 0 or not shutil.which("unshare") or not os.path.isdir(folder):
            print(f"SKIP: a private mount namespace over {folder} needs root, unshare and the folder")
            sys.exit(77)
        os.environ["VLM_PRIVATE_MOUNTS"] = folder
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private",
                              sys.executable, *sys.argv])
    subprocess.run(["mount", "-t", "tmpfs", "none", folder], check=True)


class HostRegistration:
    """The host as a browser finds it: a manifest in `manifest_dir` whose path is a
    wrapper script that appends a line to `starts` for every start (and to `exits` as it
    ends), copies what the browser writes into `requests`, and runs the host under Wine
    (or `command`, a list of arguments, in its place). The wrapper ends when the host
    ends, so the browser sees the host go as it would see it without the wrapper."""

    def __init__(self, work, manifest_source, manifest_dir, wine_run, prefix, host_exe,
                 command=None):
        self.work = work
        self.starts = os.path.join(work, "host-starts")
        self.requests = os.path.join(work, "host-requests")
        self.exits = os.path.join(work, "host-exits")
        self.wrapper = os.path.join(work, "vl_marker_host.sh")
        self.manifest_dir = manifest_dir
        self.manifest = os.path.join(manifest_dir, HOST_NAME + ".json")
        host = " ".join(shlex.quote(part) for part in (command or [wine_run, prefix, host_exe]))
        with open(self.wrapper, "w") as f:
            f.write(WRAPPER.format(starts=shlex.quote(self.starts),
                                   requests=shlex.quote(self.requests),
                                   exits=shlex.quote(self.exits),
                                   fifo=shlex.quote(os.path.join(work, "host-input")),
                                   host=host))
        os.chmod(self.wrapper, 0o755)
        with open(manifest_source) as f:
            manifest = json.load(f)
        manifest["path"] = self.wrapper
        self.manifest_text = json.dumps(manifest, indent=2)
        self.register()

    def register(self):
        os.makedirs(self.manifest_dir, exist_ok=True)
        with open(self.manifest, "w") as f:
            f.write(self.manifest_text)

    def unregister(self):
        os.remove(self.manifest)

    def start_count(self):
        return len(self.start_lines())

    def exit_count(self):
        """How many times the wrapper has seen the host end, and ended itself."""
        try:
            with open(self.exits) as f:
                return len(f.read().splitlines())
        except FileNotFoundError:
            return 0

    def start_lines(self):
        try:
            with open(self.starts) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    async def sent_requests(self, at_least):
        """Every whole message the browser sent the host, decoded. The wrapper's copy
        may trail the host's answers, so this waits (bounded, yielding to the browser's
        connection meanwhile) for `at_least` of them."""
        return await poll(self._copied_requests, lambda messages: len(messages) >= at_least, 10)

    async def getcid_requests(self, at_least):
        """The getCID requests among those the browser sent (each connection's hello
        left out), waiting as sent_requests does."""
        return await poll(lambda: [m for m in self._copied_requests() if m.get("method") == "getCID"],
                          lambda asked: len(asked) >= at_least, 10)

    def _copied_requests(self):
        try:
            with open(self.requests, "rb") as f:
                bodies, _ = native_messaging.split(f.read())
        except FileNotFoundError:
            return []
        return [json.loads(body) for body in bodies]


# The host's wrapper. What the browser writes reaches the host through `tee` and a FIFO;
# the host runs as a child that the wrapper waits for, and when it ends the wrapper stops
# the copy and ends with the host's status. A pipeline would keep `tee` holding the
# browser's end after the host had gone, and the browser would not see it go.
WRAPPER = """#!/bin/sh
echo "$$ $*" >> {starts}
fifo={fifo}.$$
rm -f "$fifo"; mkfifo "$fifo"
exec 3<&0 0</dev/null
tee -a {requests} <&3 >"$fifo" &
copy=$!
exec 3<&-
{host} "$@" <"$fifo" &
host=$!
trap 'kill $copy $host 2>/dev/null; rm -f "$fifo"; exit 143' TERM INT HUP
wait $host
status=$?
kill $copy 2>/dev/null
rm -f "$fifo"
echo "$$ $status" >> {exits}
exit $status
"""


class Wine:
    def __init__(self, wine_run, prefix):
        self.wine_run = wine_run
        self.prefix = prefix

    def run(self, *args, timeout=120):
        result = subprocess.run([self.wine_run, self.prefix, *args], capture_output=True,
                                timeout=timeout)
        return result.returncode, result.stdout.decode(errors="replace").replace("\r", "")

    def stored_cid(self):
        _, out = self.run("reg", "query", STORE_KEY, "/v", "cid")
        match = re.search(r"^\s*cid\s+REG_SZ\s+(\S*)\s*$", out, re.M)
        return match.group(1) if match else ""

    def plant_cid(self, text):
        self.run("reg", "add", STORE_KEY, "/v", "cid", "/t", "REG_SZ", "/d", text, "/f")

    def nphost_cid(self, nphost, dll):
        status, out = self.run(nphost, dll, "getCID")
        return out.strip() if status == 0 else f"(nphost exit {status}: {out.strip()})"


class NumberedRequests:
    """JSON requests over one WebSocket, each answered by the message that carries its
    number: the way both the DevTools protocol and WebDriver BiDi talk."""

    def __init__(self):
        self.ids = itertools.count(1)
        self.waiting = {}
        self.sessions = {}
        self.socket = None

    # A loopback connection needs no keepalive, and a browser slowed down by a busy
    # machine can miss a ping's deadline: the library would then drop the connection
    # under every request still waiting.
    CONNECT_OPTIONS = {"max_size": None, "ping_interval": None}

    def listen(self, socket):
        self.socket = socket
        asyncio.get_running_loop().create_task(self._receive())

    async def _receive(self):
        from websockets.exceptions import ConnectionClosed
        closed = "the browser closed its end"
        try:
            async for text in self.socket:
                message = json.loads(text)
                waiter = self.waiting.pop(message.get("id"), None)
                if waiter and not waiter.done():
                    waiter.set_result(message)
                if "id" not in message:
                    self.on_event(message)
        except ConnectionClosed as error:
            closed = f"the connection closed ({error})"  # as a test that quits it wants
        # No request waits for an answer that can no longer come.
        for waiter in self.waiting.values():
            if not waiter.done():
                waiter.set_exception(RuntimeError(f"no answer: {closed}"))
        self.waiting.clear()

    async def request(self, method, params=None, seconds=STEP_SECONDS, **members):
        """Sends one request (with any further top-level `members`); its answer, within
        `seconds` (StepStalled naming the request otherwise)."""
        number = next(self.ids)
        waiter = asyncio.get_running_loop().create_future()
        self.waiting[number] = waiter
        self.sessions[number] = members.get("sessionId")
        await self.socket.send(json.dumps({"id": number, "method": method,
                                           "params": params or {}, **members}))
        try:
            return await bounded(waiter, f"the browser's answer to {method} "
                                         f"{json.dumps(params or {})[:160]}", seconds)
        finally:
            self.waiting.pop(number, None)
            self.sessions.pop(number, None)

    def on_event(self, message):
        """A message that answers no request; the browser's driver may watch for some."""

    def fail_session(self, session, why):
        """Fails every request still waiting on `session`: its page has gone, and a
        browser need not answer for a page that closed while it worked."""
        for number, waiter in list(self.waiting.items()):
            if self.sessions.get(number) == session and not waiter.done():
                waiter.set_exception(RuntimeError(why))


class Browser:
    """A browser process in a session of its own, killed with its children at exit."""

    def __init__(self, argv, env=None, log_path=None):
        self.log = open(log_path, "wb") if log_path else subprocess.DEVNULL
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.log,
                                        start_new_session=True)

    def kill(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.process.wait()


class StepStalled(Exception):
    """A step of a scenario had no outcome within its bound; the text names the step and
    what it waited for."""


async def bounded(awaitable, what, seconds=STEP_SECONDS):
    """The outcome of `awaitable`, or StepStalled naming `what` after `seconds`."""
    try:
        return await asyncio.wait_for(awaitable, seconds)
    except asyncio.TimeoutError:
        raise StepStalled(f"{what}: nothing within {seconds} s") from None


async def until(probe, ok, what, seconds=STEP_SECONDS):
    """poll() that raises StepStalled naming `what` (and the last value seen) when `ok`
    never held; returns the value that satisfied it."""
    value = await poll(probe, ok, seconds)
    if not ok(value):
        raise StepStalled(f"{what}: not within {seconds} s (last seen {value!r:.200})")
    return value


def run_steps(coroutine, what):
    """Runs the scenario; a stalled step fails the test naming the scenario and step."""
    try:
        return asyncio.run(coroutine)
    except StepStalled as stalled:
        print(f"FAIL {what}: {stalled}")
        sys.exit(1)


async def poll(probe, ok, seconds, step=0.05):
    """Calls `probe` (a function, plain or async) every `step` seconds until `ok` holds of
    its value or `seconds` have passed; returns the last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if inspect.isawaitable(value):
            value = await value
        if ok(value) or time.monotonic() >= deadline:
            return value
        await asyncio.sleep(step)


# True once an extension page (the prompt, the options page) has set itself up.
PAGE_READY = "document.body.dataset.ready === 'true'"


async def wait_ready(evaluate, handle, seconds=STEP_SECONDS):
    """Waits (bounded) until the page `handle` is ready, `evaluate` being the evaluate of
    the browser or of the prompts' driver; whether it became ready."""
    return await poll(lambda: evaluate(handle, PAGE_READY), lambda ready: ready is True,
                      seconds) is True


async def answer_prompt(prompts, handle, button):
    """Clicks Allow or Block in the prompt once it accepts the click."""
    await poll(lambda: prompts.evaluate(
        handle, f"{PAGE_READY} && !document.getElementById('{button}').disabled"),
        lambda enabled: enabled is True, STEP_SECONDS)
    # The click comes after the evaluation has answered: the click closes the window, and
    # an evaluation still running in a window that closes may never be answered.
    try:
        await prompts.evaluate(
            handle, f"setTimeout(() => document.getElementById('{button}').click()), true")
    except RuntimeError:
        pass  # the window closed before the evaluation answered


async def call_allowing(browser, prompts, page, expression, seconds=STEP_SECONDS):
    """The page's call, allowed in the prompt if one opens for it (a page the user
    allowed before, or one an administrator's list decides, opens none). A call that
    neither settles nor opens a prompt within `seconds` is a stalled step."""
    call = asyncio.ensure_future(browser.evaluate(page, expression))

    async def settled_or_allowed():
        if call.done():
            return True
        prompt = await prompts.wait_open(0.05)
        if prompt is not None:
            await answer_prompt(prompts, prompt, "allow")
        return prompt is not None

    await until(settled_or_allowed, bool, "the page's call: its answer or its consent prompt",
                seconds)
    return await call


def sandbox_flags():
    # Chromium refuses to run as root with its sandbox on; users never run it so.
    return ["--no-sandbox"] if os.geteuid() == 0 else []


PROBE_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<script>window.apiAtFirstScript = typeof window.vlMarker;</script>
</head><body>probe</body></html>
"""


def example_pages(example, classic):
    """The probe page, the example page (`example`) and the classic library script
    (`classic`) it loads, as serve_pages takes them."""
    with open(example, encoding="utf-8") as page, open(classic, encoding="utf-8") as library:
        return {"/probe.html": PROBE_PAGE, "/getcid.html": page.read(),
                "/vl-marker.classic.js": library.read()}


def cid_of(answer):
    """The identifier a GET answer carried, or "" for a rejection or no answer."""
    return answer[4:] if isinstance(answer, str) and answer.startswith("cid:") else ""


def check_stored_answer(failures, wine, answer, what,
                        stored_what="it is the stored value (reg query)"):
    """Checks that the GET `answer` carried 8 lower-case hex digits (`what`) equal to
    the stored value (reg query; `stored_what`); returns the identifier ("" if none)."""
    cid = cid_of(answer)
    failures.check(what, re.fullmatch(r"[0-9a-f]{8}", cid) is not None, repr(answer))
    stored = wine.stored_cid()
    failures.check(stored_what, cid == stored, f"page {cid!r}, registry {stored!r}")
    return cid


async def check_first_answer(browser, page, failures, wine, nphost, dll, prompts):
    """Checks that the page's API exists before its first script and that its first
    getCID(), allowed in the consent prompt (`prompts`, the browser's driver of it),
    answers the stored value (reg query), which nphost gets from the plug-in too.
    Returns the call's text and the identifier it carried ("" if none)."""
    failures.check("window.vlMarker exists before the page's first script",
                   await browser.evaluate(page, "window.apiAtFirstScript") == "object")
    first = await call_allowing(browser, prompts, page, GET)
    cid = check_stored_answer(failures, wine, first, "getCID() gives 8 lower-case hex digits",
                              "the page's identifier is the stored value (reg query)")
    plugin = wine.nphost_cid(nphost, dll)
    failures.check("the page's identifier is the plug-in's (nphost)", cid == plugin,
                   f"page {cid!r}, nphost {plugin!r}")
    return first, cid


async def check_example_page(browser, url, failures, cid):
    """Checks that getcid.html, once it has looked, shows the identifier and names the
    extension as the path that answered."""
    page = await browser.open_page(url)
    shown = await poll(lambda: browser.evaluate(page, EXAMPLE_SHOWS),
                       lambda shown: isinstance(shown, str) and
                       not shown.startswith(("checking", "waiting")), STEP_SECONDS)
    failures.check("the example page shows the identifier and that the extension answered",
                   shown == f"present|extension installed|extension|{cid}", repr(shown))


MACHINE_POLICY = r"HKLM\Software\Policies\QuorixGC"
USER_POLICY = r"HKCU\Software\Policies\QuorixGC"


class MachinePolicy:
    """A machine origin policy allowing one origin, written with `wine reg add` over a
    missing store key; both policy keys are removed at exit, whatever the outcome."""

    def __init__(self, wine, failures, allowed_origin):
        self.wine = wine
        atexit.register(self.remove)
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
        self.remove()
        status, _ = wine.run("reg", "add", MACHINE_POLICY + r"\vl_marker", "/v",
                             "AllowedOrigins", "/t", "REG_MULTI_SZ", "/d", allowed_origin, "/f")
        failures.check("the machine policy was written", status == 0)
        wine.run("reg", "delete", STORE_KEY, "/f")
        failures.check("the store key is missing before the first page",
                       not store_key_exists(wine))

    def remove(self):
        for key in (MACHINE_POLICY, USER_POLICY):
            self.wine.run("reg", "delete", key, "/f")


def store_key_exists(wine):
    status, _ = wine.run("reg", "query", STORE_KEY)
    return status == 0


async def check_under_policy(browser, failures, wine, registration, allowed_origin,
                             refused_origin):
    """Checks that the probe page from `refused_origin` is rejected with "Origin not
    allowed" (code origin-not-allowed) and stores nothing, that from `allowed_origin`
    it gets the stored identifier, and that the host heard both origins on one
    connection."""
    refused_page = await browser.open_page(f"{refused_origin}/probe.html")
    refused = await browser.evaluate(refused_page, GET_CODED)
    failures.check("a page of an origin the policy does not allow is rejected, with the code",
                   refused == "rejected:origin-not-allowed:Origin not allowed", repr(refused))
    failures.check("the refused request stored nothing: the store key is still missing",
                   not store_key_exists(wine))

    allowed_page = await browser.open_page(f"{allowed_origin}/probe.html")
    allowed = await browser.evaluate(allowed_page, GET)
    check_stored_answer(failures, wine, allowed,
                        "the same page from the allowed origin gets the identifier",
                        "and it is the stored value (reg query)")

    sent = await registration.getcid_requests(at_least=2)
    failures.check("the host heard each page's origin as the browser gave it",
                   [request.get("origin") for request in sent] ==
                   [refused_origin, allowed_origin], f"requests sent: {sent}")
    failures.check("one host connection served both pages",
                   registration.start_count() == 1, f"{registration.start_count()} starts")


def policy_entries(allowed_origin):
    """The machine policy of the origin policy tests: `allowed_origin`, and the same
    origin with a path, which the host ignores (an origin has no path)."""
    return [allowed_origin, allowed_origin + "/"]


def run_policy_test(what, start_browser, manifest_dir, argv, check_no_user_asked):
    """The whole origin policy test for one browser: `argv` is HOST_MANIFEST WINE_RUN
    PREFIX HOST_EXE WORK; `start_browser(work)` starts and connects the browser, with the
    extension loaded, and `manifest_dir(work)` is where it looks for the host;
    `check_no_user_asked(browser, failures, allowed_origin)` checks, after both pages'
    calls, that the user was never asked."""
    host_manifest, wine_run, prefix, host_exe, work = argv
    failures = Failures()
    wine = Wine(wine_run, prefix)
    work = fresh_dir(work)
    port = serve_pages({"/probe.html": PROBE_PAGE})
    allowed_origin = f"http://127.0.0.1:{port}"

    async def under_policy(registration):
        browser = await start_browser(work)
        try:
            await check_under_policy(browser, failures, wine, registration, allowed_origin,
                                     f"http://localhost:{port}")
            await check_no_user_asked(browser, failures, allowed_origin)
        finally:
            await browser.close()

    MachinePolicy(wine, failures, "\\0".join(policy_entries(allowed_origin)))
    registration = HostRegistration(work, host_manifest, manifest_dir(work), wine_run,
                                    prefix, host_exe)
    run_steps(under_policy(registration), f"{what} under an origin policy")
    failures.exit()
