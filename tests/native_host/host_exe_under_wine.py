"""host_exe_under_wine.py WINE_RUN PREFIX HOST_EXE CIDINFO: the host program under Wine
as a browser starts it: messages whose lengths hold 0x1A and 0D 0A bytes pass intact (the
streams are binary), many requests are served on one connection, only framed answers
reach stdout, and the end of input exits 0; the shell mode, on a user with nothing
stored, derives this machine's identifier (cidinfo's), stores it (reg query) and
prints it; bad options exit 2 with nothing on stdout."""

import json
import os
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import STORE_KEY, Failures, Wine  # noqa: E402

wine_run, prefix, host_exe, cidinfo = sys.argv[1:5]
failures = Failures()
check = failures.check
wine = Wine(wine_run, prefix)


def run(args, stdin=b""):
    result = subprocess.run([wine_run, prefix, host_exe, *args], input=stdin,
                            capture_output=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


def frame(body):
    return struct.pack("<I", len(body)) + body


def padded(size):
    return b'{"method":"getCID"}'.ljust(size, b" ")


wine.run("reg", "delete", STORE_KEY, "/v", "cid", "/f")
check("the user starts with nothing stored", wine.stored_cid() == "")
status, out, err = run(["--get-cid"])
cid = out.decode(errors="replace").strip()
check("--get-cid prints 8 lower-case hex digits and exits 0",
      status == 0 and re.fullmatch(r"[0-9a-f]{8}", cid) is not None, f"{status} {out!r} {err!r}")
check("--get-cid stored what it printed (reg query)", wine.stored_cid() == cid,
      wine.stored_cid())
_, info = wine.run(cidinfo)
derived = re.search(r"^derived: (\S+)", info, re.M)
check("--get-cid derived this machine's identifier (cidinfo)",
      derived is not None and derived.group(1) == cid, info)

requests = (frame(padded(0x1A)) + frame(padded(0x0D0A)) + frame(b'{"method":"getcid"}') +
            frame(b"\r\n{\"method\":\"getCID\"}\r\n"))
status, out, err = run(["chrome-extension://abcdefghijklmnopabcdefghijklmnop/",
                        "--parent-window=0"], requests)
answers = []
while len(out) >= 4:
    (length,) = struct.unpack("<I", out[:4])
    answers.append(out[4:4 + length])
    out = out[4 + length:]
expected = [{"cid": cid}, {"cid": cid}, {"error": "Unknown method"}, {"cid": cid}]
parsed = []
for answer in answers:
    try:
        parsed.append(json.loads(answer))
    except ValueError:
        parsed.append(answer)
check("a browser's start: every request answered in order, intact through Wine's pipes",
      parsed == expected and out == b"", f"{parsed!r}, left over {out!r}")
check("the end of input exits 0", status == 0, f"status {status}, stderr {err!r}")

status, out, err = run(["--no-such-option"])
check("an unknown option exits 2 with usage on stderr only",
      status == 2 and out == b"" and b"usage:" in err, f"{status} {out!r} {err!r}")

failures.exit()
