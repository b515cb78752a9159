#!/usr/bin/env python3
"""ask_host.py PREFIX HOST_EXE [MESSAGE_JSON]: sends one native-messaging message
(32-bit little-endian length, then UTF-8 JSON; default {"method":"getCID"}) to the
Windows program HOST_EXE, run under Wine in PREFIX through cmake/wine-run.sh, closes
its input and prints the one framed answer it gives. Exit status 1 with a message when
the answer is missing, truncated or not JSON."""
import json
import os
import struct
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
wine_run = os.path.join(here, "..", "..", "cmake", "wine-run.sh")
prefix, host = sys.argv[1], sys.argv[2]
message = (sys.argv[3] if len(sys.argv) > 3 else '{"method":"getCID"}').encode("utf-8")

result = subprocess.run([wine_run, prefix, host],
                        input=struct.pack("<I", len(message)) + message,
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
out = result.stdout
if len(out) < 4:
    sys.exit(f"ask_host: no framed answer (exit {result.returncode}, {len(out)} bytes): "
             f"{result.stderr.decode(errors='replace')}")
length = struct.unpack("<I", out[:4])[0]
body = out[4:4 + length]
if len(body) != length:
    sys.exit(f"ask_host: answer announced {length} bytes, got {len(body)}")
try:
    json.loads(body)
except ValueError as error:
    sys.exit(f"ask_host: answer is not JSON ({error}): {body!r}")
print(body.decode("utf-8"))
