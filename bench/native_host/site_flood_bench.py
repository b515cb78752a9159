"""site_flood_bench.py chromium|firefox BROWSER EXTENSION HOST_MANIFEST WINE_RUN PREFIX
HOST_EXE WORK: how much a site the administrator's list refuses, flooding from 60
frames x 16 calls without pause, slows an allowed site's sequential getCID() calls,
against the same calls with no flood, in one browser session; prints a Markdown
section. Batches alternate: the allowed page's calls alone, then the same number while
the flood runs. The allowed origin is http://127.0.0.1:PORT, the flooding one
http://localhost:PORT; the machine policy names the first only, and is removed at exit.

BENCH_FLOOD_BATCHES (6) and BENCH_FLOOD_CALLS (25) trade time for noise."""

import asyncio
import json
import os
import statistics
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "browser"))
from browser_harness import PROBE_PAGE, Failures, MachinePolicy, Wine, run_bounded, serve_pages  # noqa: E402
from site_pages import SITE_PAGES, Session, sequential_calls  # noqa: E402

kind, binary, extension, host_manifest, wine_run, prefix, host_exe, work = sys.argv[1:9]
BATCHES = int(os.environ.get("BENCH_FLOOD_BATCHES", "6"))
CALLS = int(os.environ.get("BENCH_FLOOD_CALLS", "25"))
FRAMES, CALLS_PER_FRAME = 60, 16


async def timed_batch(browser, page):
    """The batch's times in ms; None if any call did not get the identifier."""
    calls = json.loads(await browser.evaluate(page, sequential_calls(CALLS)))
    if any(not answer.startswith("cid:") for answer, _ in calls):
        print("a call was not answered:", {answer for answer, _ in calls}, file=sys.stderr)
        return None
    return [ms for _, ms in calls]


async def measure(port):
    async with Session(kind, binary, extension, host_manifest, wine_run, prefix, host_exe,
                       work) as s:
        browser = s.browser
        allowed = await browser.open_page(f"http://127.0.0.1:{port}/probe.html")
        flood = await browser.open_page(
            f"http://localhost:{port}/flood.html?n={FRAMES}&calls={CALLS_PER_FRAME}")
        await browser.evaluate(flood, "window.framesLoaded.then(() => true)")
        await timed_batch(browser, allowed)  # the connection and the store, warmed
        alone, flooded = [], []
        for _ in range(BATCHES):
            alone += await timed_batch(browser, allowed) or [float("nan")]
            await browser.evaluate(flood, "window.startFlood(), true")
            await asyncio.sleep(0.5)
            flooded += await timed_batch(browser, allowed) or [float("nan")]
            await browser.evaluate(flood, "window.stopFlood().then(() => true)")
        counts = json.loads(await browser.evaluate(flood, "window.floodCounts()"))
        return alone, flooded, counts


def main():
    wine = Wine(wine_run, prefix)
    port = serve_pages({"/probe.html": PROBE_PAGE, **SITE_PAGES})
    MachinePolicy(wine, Failures(), f"http://127.0.0.1:{port}")
    alone, flooded, counts = run_bounded(measure(port), 600, f"{kind}: the flood benchmark")
    a, f = statistics.median(alone), statistics.median(flooded)
    print(f"### An allowed site's calls while a refused site floods ({kind})\n")
    print(f"{BATCHES} batches of {CALLS} sequential calls each way, alternating; the flood: "
          f"{FRAMES} frames x {CALLS_PER_FRAME} calls in flight from a refused origin.\n")
    print("| allowed site's calls | median ms | best ms | ratio of medians to alone |")
    print("|---|---|---|---|")
    print(f"| alone | {a:.2f} | {min(alone):.2f} | 1 |")
    print(f"| during the flood | {f:.2f} | {min(flooded):.2f} | {f / a:.2f} |")
    total = sum(counts.values())
    print(f"\nThe flood's outcomes: {total} calls, "
          + ", ".join(f"{code} {n}" for code, n in sorted(counts.items())) + ".")


main()
