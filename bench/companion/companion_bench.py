"""companion_bench.py CHROMIUM EXTENSION HOST_MANIFEST WINE_RUN PREFIX BUILD WORK:
the companion's figures under Wine, each beside a baseline measured in the same run,
printed as a Markdown section.

- getCID from a page through the extension on a kept connection, against the same
  round trip to a host that answers a constant (two browsers side by side, batches
  alternating between them); in each browser the user allows the page's origin in the
  extension's consent prompt first, so every timed call is an allowed origin's (a
  stored decision, then getCID with userAllowed true);
- the host's cold start (start to exit at the end of input; and with one getCID
  answered), against an empty console program's, runs interleaved;
- what answering by the origin policy costs per request: reading it for every request
  (what the host does) against one wait on a watch of its keys (the alternative), each
  with and without a machine policy (policy_per_request.exe).

BENCH_COMPANION_BATCHES, BENCH_COMPANION_CALLS and BENCH_COMPANION_STARTS trade time
for noise."""

import os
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
from browser_harness import HostRegistration, fresh_dir, run_bounded, serve_pages  # noqa: E402
from chromium_cdp import Chromium, ChromiumPrompts  # noqa: E402
from consent_checks import call_allowing, origin_of  # noqa: E402

chromium, extension, host_manifest, wine_run, prefix, build, work = sys.argv[1:8]
batches = int(os.environ.get("BENCH_COMPANION_BATCHES", "15"))
calls = int(os.environ.get("BENCH_COMPANION_CALLS", "200"))
starts = int(os.environ.get("BENCH_COMPANION_STARTS", "31"))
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
    answer = await call_allowing(browser, prompts, page)
    if not (isinstance(answer, str) and answer.startswith("cid:")):
        raise RuntimeError(f"{name}: the page's call allowed in the prompt failed: {answer!r}")
    if await prompts.count():
        raise RuntimeError(f"{name}: a consent prompt is still open after Allow")


def check_allowed_path(name, registration):
    """Every call after the one the user allowed reached the host as an allowed origin's
    getCID, with no policy question or prompt between: the path the figures are of."""
    timed = batches * (calls + 1)
    asked = registration.getcid_requests(at_least=1 + timed)
    requests = registration.sent_requests(at_least=0)
    after_allow = requests[next((k for k, r in enumerate(requests) if r.get("method") == "getCID"),
                                len(requests)):]
    wanted = {"method": "getCID", "origin": origin_of(page_url), "userAllowed": True}
    if len(asked) != 1 + timed or any({key: r.get(key) for key in wanted} != wanted
                                      for r in after_allow):
        raise RuntimeError(f"{name}: the timed calls did not all take the allowed path: "
                           f"{len(asked)} getCID of {1 + timed}, "
                           f"{[r for r in after_allow if r.get('userAllowed') is not True][:3]}")


async def page_round_trips():
    browsers, pages, registrations = {}, {}, {}
    try:
        for name, exe in (("store", host_exe), ("constant", constant_exe)):
            folder = fresh_dir(os.path.join(work, name))
            registrations[name] = HostRegistration(
                folder, host_manifest, os.path.join(folder, "profile", "NativeMessagingHosts"),
                wine_run, prefix, exe)
            browsers[name] = Chromium(chromium, os.path.join(folder, "profile"), extension,
                                      os.path.join(folder, "chromium.log"))
            await browsers[name].connect()
            pages[name] = await browsers[name].open_page(page_url)
            await allow_page(name, browsers[name], pages[name])
        per_call = {name: [] for name in browsers}
        for _ in range(batches):
            for name in browsers:
                ms = await browsers[name].evaluate(pages[name], BATCH)
                if not isinstance(ms, (int, float)):
                    raise RuntimeError(f"{name}: the page's calls failed: {ms!r}")
                per_call[name].append(ms)
        for name, registration in registrations.items():
            check_allowed_path(name, registration)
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


def row(name, values, unit, scale, baseline=None):
    best, median = min(values), statistics.median(values)
    ratios = "| – | –"
    if baseline:
        ratios = f"| {best / min(baseline):.3f} | {median / statistics.median(baseline):.3f}"
    return f"| {name} | {best * scale:.3f} {unit} | {median * scale:.3f} {unit} {ratios} |"


def verdict(values, baseline, goal):
    # Wine's process starts fall into steps of about 16 ms, so the best of a few runs can
    # land a step apart by chance: the ratio of medians is the one judged.
    of_medians = statistics.median(values) / statistics.median(baseline)
    of_best = min(values) / min(baseline)
    return (f"Goal ≤ {goal}: ratio of medians {of_medians:.3f}, "
            f"{'met' if of_medians <= goal else 'MISSED'} (ratio of best {of_best:.3f}).")


# A wineserver kept up for the whole run, so that no start pays for launching it.
env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
subprocess.run(["wineserver", "-p"], env=env, check=False)
per_call = run_bounded(page_round_trips(), 60 + batches * calls, "page round trips")
seconds = cold_starts()
policy_figures, watch_correct, (policy_repetitions, policy_requests) = policy_costs()

print("### The companion: getCID from a page, and the host's start (32-bit, under Wine)\n")
print(f"Chromium headless with the extension; {batches} batches of {calls} calls each "
      "per host, alternating; figures per call, measured in the page (performance.now). "
      "In each browser the user allowed the page's origin in the consent prompt before "
      "the timed batches: every timed call is an allowed origin's (a stored decision, then "
      "getCID with userAllowed true), as the host's copy of the requests confirms.\n")
print("| path | best | median | ratio of best | ratio of medians |")
print("|---|---|---|---|---|")
print(row("page → extension → host answering a constant", per_call["constant"], "ms", 1))
print(row("page → extension → vl_marker_host (store)", per_call["store"], "ms", 1,
          per_call["constant"]))
print("\n" + verdict(per_call["store"], per_call["constant"], 1.2) + "\n")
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
