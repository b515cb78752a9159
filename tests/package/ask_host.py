#!/usr/bin/env python3
"""ask_host.py PREFIX HOST_EXE [MESSAGE_JSON]: sends one native-messaging message
(32-bit little-endian length, then UTF-8 JSON; default {"method":"getCID"}) to the
Windows program HOST_EXE, run under Wine in PREFIX through cmake/wine-run.sh, closes
its input and prints the one framed answer it gives. Exit status 1 with a message when
the answer is missing, truncated or not JSON."""
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
import native_messaging  # noqa: E402

wine_run = os.path.join(here, "..", "..", "cmake", "wine-run.sh")
prefix, host = sys.argv[1], sys.argv[2]
message = (sys.argv[3] if len(sys.argv) > 3 else '{"method":"getCID"}').encode("utf-8")

result = subprocess.run([wine_run, prefix, host], input=native_messaging.encode(message),
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
bodies, rest = native_messaging.split(result.stdout)
if not bodies:
    sys.exit(f"ask_host: no whole framed answer (exit {result.returncode}, "
             f"{len(result.stdout)} bytes): {result.stderr.decode(errors='replace')}")
body = bodies[0]
try:
    json.loads(body)
except ValueError as error:
    sys.exit(f"ask_host: answer is not JSON ({error}): {body!r}")
print(body.decode("utf-8"))
