"""native_host_bench.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX BUILD WORK:
the native host's figures under Wine, each beside a baseline measured in the same run,
printed as a Markdown section.

- getCID from a page through the extension on a kept connection, against the same
  round trips to a host that answers a constant (two browsers side by side, batches
  alternating between them), for a page the user allowed and for one the
  administrator's list allows. The user allows the page's origin in the extension's
  consent prompt first, so each timed call is one round trip (a stored decision, then
  getCID with userAllowed true); under a machine policy each call is two (`policy`,
  then getCID), which keeps undecided pages from the host;
- the host's cold start (start to exit at the end of input; and with one getCID
  answered), against an empty console program's, runs interleaved;
- what answering by the origin policy costs per request: reading it for every request
  (what the host does) against one wait on a watch of its keys (the alternative), each
  with and without a machine policy (policy_per_request.exe).

BENCH_NATIVE_HOST_BATCHES, BENCH_NATIVE_HOST_CALLS and BENCH_NATIVE_HOST_STARTS trade time
for noise; BENCH_SMOKE=1 makes them a few, to show the benchmark still runs."""

import os
import contextlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests")
sys.path.insert(0, os.path.join(tests, "browser"))
sys.path.insert(0, os.path.join(tests, "support"))
import native_messaging  # noqa: E402
from browser_harness import (GET, Failures, HostRegistration, MachinePolicy, Wine,  # noqa: E402
                             call_allowing, fresh_dir, run_steps, serve_pages)
from chromium_cdp import Chromium, ChromiumPrompts  # noqa: E402
from consent_checks import origin_of  # noqa: E402

chromium, extension, host_manifest, wine_run, prefix, build, work = sys.argv[1:8]
smoke = os.environ.get("BENCH_SMOKE") == "1"
batches = int(os.environ.get("BENCH_NATIVE_HOST_BATCHES", "2" if smoke else "15"))
calls = int(os.environ.get("BENCH_NATIVE_HOST_CALLS", "5" if smoke else "200"))
starts = int(os.environ.get("BENCH_NATIVE_HOST_STARTS", "2" if smoke else "31"))
work = fresh_dir(work)
host_exe = os.path.join(build, "vl_marker_host.exe")
constant_exe = os.path.join(build, "bench", "constant_host.exe")
empty_exe = os.path.join(build, "bench", "empty_console.exe")
policy_exe = os.path.join(build, "bench", "policy_per_request.exe")
port = serve_pages({"/page.html": "<!DOCTYPE html><link rel=icon href='data:,'><p>bench"})
page_url = f"http://127.0.0.1:{port}/page.html"

BATCH = f"""(async () => {{
  await window.vlMarker.getCID();
  const start = performance.now();
  for (let k = 0; k < {calls}; ++k) await window.vlMarker.getCID();
  return (performance.now() - start) / {calls};
}})()"""


async def allow_page(name, browser, page):
    """The user allows the page's origin in the extension's prompt, once per browser
    session: every later call of the page is an allowed origin's."""
    prompts = ChromiumPrompts.of(browser, host_manifest)
    answer = await call_allowing(browser, prompts, page, GET)
    if not (isinstance(answer, str) and answer.startswith("cid:")):
        raise RuntimeError(f"{name}: the page's call allowed in the prompt failed: {answer!r}")
    if await prompts.count():
        raise RuntimeError(f"{name}: a consent prompt is still open after Allow")


async def check_user_path(name, registration):
    """Every call after the one the user allowed reached the host as an allowed origin's
    getCID, with no policy question or prompt between: one round trip per call."""
    timed = batches * (calls + 1)
    asked = await registration.getcid_requests(at_least=1 + timed)
    requests = await registration.sent_requests(at_least=0)
    after_allow = requests[next((k for k, r in enumerate(requests) if r.get("method") == "getCID"),
                                len(requests)):]
    wanted = {"method": "getCID", "origin": origin_of(page_url), "userAllowed": True}
    if len(asked) != 1 + timed or any({key: r.get(key) for key in wanted} != wanted
                                      for r in after_allow):
        raise RuntimeError(f"{name}: the timed calls did not all take the user's path: "
                           f"{len(asked)} getCID of {1 + timed}, "
                           f"{[r for r in after_allow if r.get('userAllowed') is not True][:3]}")


async def check_administrator_path(name, registration):
    """Every call asked the host for the policy, then for the identifier with no user's
    decision: two round trips per call, the host never asked for an undecided page's."""
    timed = batches * (calls + 1)
    await registration.getcid_requests(at_least=timed)
    requests = [r for r in await registration.sent_requests(at_least=0)
                if r.get("method") != "hello"]
    pairs = [requests[k:k + 2] for k in range(0, len(requests), 2)]
    origin = origin_of(page_url)
    wrong = [p for p in pairs if [r.get("method") for r in p] != ["policy", "getCID"] or
             p[1].get("origin") != origin or p[1].get("userAllowed") is True]
    if len(pairs) != timed or wrong:
        raise RuntimeError(f"{name}: the timed calls did not all take the administrator's "
                           f"path: {len(pairs)} pairs of {timed}, {wrong[:3]}")


async def page_round_trips(path):
    """Per-call milliseconds of each host's batches, the page allowed by `path`: "user"
    (in the prompt, first) or "administrator" (a machine policy in force)."""
    browsers, pages, registrations = {}, {}, {}
    try:
        for name, exe in (("store", host_exe), ("constant", constant_exe)):
            folder = fresh_dir(os.path.join(work, path, name))
            registrations[name] = HostRegistration(
                folder, host_manifest, os.path.join(folder, "profile", "NativeMessagingHosts"),
                wine_run, prefix, exe)
            browsers[name] = Chromium(chromium, os.path.join(folder, "profile"), extension,
                                      os.path.join(folder, "chromium.log"))
            await browsers[name].connect()
            pages[name] = await browsers[name].open_page(page_url)
            if path == "user":
                await allow_page(name, browsers[name], pages[name])
        per_call = {name: [] for name in browsers}
        for _ in range(batches):
            for name in browsers:
                ms = await browsers[name].evaluate(pages[name], BATCH)
                if not isinstance(ms, (int, float)):
                    raise RuntimeError(f"{name}: the page's calls failed: {ms!r}")
                per_call[name].append(ms)
        for name, registration in registrations.items():
            check = check_user_path if path == "user" else check_administrator_path
            await check(name, registration)
        return per_call
    finally:
        for browser in browsers.values():
            await browser.close()


def timed_start(exe, stdin):
    begin = time.perf_counter()
    subprocess.run([wine_run, prefix, exe], input=stdin, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=120)
    return time.perf_counter() - begin


def cold_starts():
    one_request = native_messaging.encode({"method": "getCID"})
    kinds = {"empty console program": (empty_exe, b""),
             "vl_marker_host, end of input": (host_exe, b""),
             "vl_marker_host, one getCID": (host_exe, one_request)}
    seconds = {kind: [] for kind in kinds}
    for kind, (exe, stdin) in kinds.items():
        timed_start(exe, stdin)  # warm the file cache
    for _ in range(starts):
        for kind, (exe, stdin) in kinds.items():
            seconds[kind].append(timed_start(exe, stdin))
    return seconds


def policy_costs():
    """policy_per_request.exe's figures: {(way, state): (best, median)} in µs, whether
    the watch saw each change, and (repetitions, requests per repetition). Its output
    goes through a file: Wine's session programs inherit a pipe and keep it open after
    the program ends."""
    with tempfile.TemporaryFile() as out:
        subprocess.run([wine_run, prefix, policy_exe], stdout=out, stderr=subprocess.DEVNULL,
                       check=True, timeout=300)
        out.seek(0)
        lines = out.read().decode().replace("\r", "").splitlines()
    figures, watch_correct, repetitions = {}, False, None
    for line in lines:
        parts = line.split()
        if parts[0] == "repetitions":
            repetitions = (int(parts[1]), int(parts[3]))
        elif parts[0] == "watch-sees-change":
            watch_correct = parts[1] == "yes"
        elif len(parts) == 3:
            way, state = parts[0].split(",")
            figures[(way, state)] = (float(parts[1]), float(parts[2]))
    if repetitions is None:
        sys.exit("policy_per_request.exe did not say how many requests it timed")
    return figures, watch_correct, repetitions


def row(name, values, unit, scale, baseline=None, extra=()):
    best, median = min(values), statistics.median(values)
    ratios = "| – | –"
    if baseline:
        ratios = f"| {best / min(baseline):.3f} | {median / statistics.median(baseline):.3f}"
    columns = "".join(f" {value} |" for value in extra)
    return f"| {name} |{columns} {best * scale:.3f} {unit} | {median * scale:.3f} {unit} {ratios} |"


def verdict(values, baseline, goal):
    # Wine's process starts fall into steps of about 16 ms, so the best of a few runs can
    # land a step apart by chance: the ratio of medians is the one judged.
    of_medians = statistics.median(values) / statistics.median(baseline)
    of_best = min(values) / min(baseline)
    return (f"Goal ≤ {goal}: ratio of medians {of_medians:.3f}, "
            f"{'met' if of_medians <= goal else 'MISSED'} (ratio of best {of_best:.3f}).")


# A wineserver kept up for the whole run, so that no start pays for launching it. It
# outlives this script (the prefix's owner stops it), so it must not hold our output:
# whoever reads that would wait for it.
env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
subprocess.run(["wineserver", "-p"], env=env, check=False, stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
per_call = run_steps(page_round_trips("user"), "page round trips, allowed by the user")
written = Failures()
with contextlib.redirect_stdout(sys.stderr):  # its checks are not figures
    machine_policy = MachinePolicy(Wine(wine_run, prefix), written, origin_of(page_url))
if written.count:
    sys.exit("the machine policy allowing the page could not be written")
per_call_administrator = run_steps(page_round_trips("administrator"),
                                   "page round trips, allowed by the administrator")
machine_policy.remove()
seconds = cold_starts()
policy_figures, watch_correct, (policy_repetitions, policy_requests) = policy_costs()

print("### The native host: getCID from a page, and the host's start (32-bit, under Wine)\n")
print(f"Chromium headless with the extension; {batches} batches of {calls} calls each "
      "per host, alternating; figures per call, measured in the page (performance.now). "
      "Allowed by the user: in each browser the user allowed the page's origin in the "
      "consent prompt before the timed batches, so every timed call is a stored decision, "
      "then getCID with userAllowed true. Allowed by the administrator: a machine policy "
      "lists the origin, in fresh profiles, so every call asks the host for the policy, "
      "then for the identifier. The host's copy of the requests confirms each path; the "
      "constant host reads the same policy.\n")
print("| path | allowed by | round trips per call | best | median | ratio of best | ratio of medians |")
print("|---|---|---|---|---|---|---|")
for allowed_by, trips, figures in (("the user", 1, per_call),
                                   ("the administrator", 2, per_call_administrator)):
    print(row("page → extension → host answering a constant", figures["constant"], "ms", 1,
              extra=[allowed_by, trips]))
    print(row("page → extension → vl_marker_host (store)", figures["store"], "ms", 1,
              figures["constant"], extra=[allowed_by, trips]))
for allowed_by, figures in (("allowed by the user", per_call),
                            ("allowed by the administrator", per_call_administrator)):
    print(f"\nA page {allowed_by}: " + verdict(figures["store"], figures["constant"], 1.2))
print()
print(f"Process start to exit under `wine`, {starts} runs each, interleaved.\n")
print("| program | best | median | ratio of best | ratio of medians |")
print("|---|---|---|---|---|")
base = seconds["empty console program"]
print(row("empty console program", base, "ms", 1000))
print(row("vl_marker_host, end of input", seconds["vl_marker_host, end of input"], "ms", 1000, base))
print(row("vl_marker_host, one getCID", seconds["vl_marker_host, one getCID"], "ms", 1000, base))
print("\n" + verdict(seconds["vl_marker_host, end of input"], base, 1.1))

print(f"\nThe origin policy per request (policy_per_request.exe): {policy_repetitions} "
      f"repetitions of {policy_requests:,} requests each way, alternating; µs per request, "
      "each with one IsOriginAllowed.\n")
print("| per request | policy | best | median | ratio of best | ratio of medians |")
print("|---|---|---|---|---|---|")
for state, shown in (("no-policy", "none"), ("machine-policy-of-3-entries", "machine, 3 entries")):
    watch_best, watch_median = policy_figures[("watched-keys", state)]
    read_best, read_median = policy_figures[("read-per-request", state)]
    print(f"| one wait on a watch of both hives' keys | {shown} | {watch_best:.1f} µs | "
          f"{watch_median:.1f} µs | – | – |")
    print(f"| read for every request (the host) | {shown} | {read_best:.1f} µs | "
          f"{read_median:.1f} µs | {read_best / watch_best:.2f} | {read_median / watch_median:.2f} |")
store_median = statistics.median(per_call["store"]) * 1000
worst = max(policy_figures[("read-per-request", state)][1]
            for state in ("no-policy", "machine-policy-of-3-entries"))
print(f"\nThe read for every request costs at most {worst:.0f} µs by median, "
      f"{100 * worst / store_median:.1f} % of a kept-connection call ({store_median:.0f} µs). "
      f"The watch saw the policy written, its key deleted and made again: "
      f"{'yes' if watch_correct else 'NO'}.")
