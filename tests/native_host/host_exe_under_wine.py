"""host_exe_under_wine.py WINE_RUN PREFIX HOST_EXE CIDINFO VERSION: the host program
under Wine as a browser starts it: messages whose lengths hold 0x1A and 0D 0A bytes pass
intact (the streams are binary), many requests are served on one connection, only
framed answers reach stdout, and the end of input exits 0; on one open connection, a
machine policy written or removed with `reg` between two requests applies to the next
one, both ways, and `--policy --json` prints what the `policy` request answers; an
over-long message, garbage and a body with bytes after a zero byte are answered
without ending the process; `hello` names the project's VERSION; the
shell mode, on a user with nothing stored, derives this machine's identifier
(cidinfo's), stores it (reg query) and prints it; bad options exit 2 with nothing on
stdout. It writes the machine policy of the prefix, so it runs alone."""

import atexit
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "browser"))
sys.path.insert(0, os.path.join(here, "..", "support"))
import native_messaging  # noqa: E402
from browser_harness import MACHINE_POLICY, USER_POLICY, STORE_KEY, Failures, Wine  # noqa: E402

wine_run, prefix, host_exe, cidinfo, version = sys.argv[1:6]
failures = Failures()
check = failures.check


def run_through_files(command, stdin=b""):
    """Runs `command` with its standard streams in files, not pipes: Wine's session
    programs (services, explorer) inherit a program's handles and outlive it, so a
    pipe's reader would wait seconds for them, or for ever while a host is running."""
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        given.write(stdin)
        given.seek(0)
        status = subprocess.run(command, stdin=given, stdout=out, stderr=err,
                                timeout=120).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read(), err.read()


class WineThroughFiles(Wine):
    def run(self, *args, timeout=120):
        status, out, _ = run_through_files([self.wine_run, self.prefix, *args])
        return status, out.decode(errors="replace").replace("\r", "")


wine = WineThroughFiles(wine_run, prefix)


class Connection:
    """One host process with its input kept open, asked one request at a time."""

    def __init__(self):
        self.process = subprocess.Popen(
            [wine_run, prefix, host_exe, "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def ask(self, message):
        """The answer to `message`, or a text saying why none came."""
        try:
            self.process.stdin.write(native_messaging.encode(message))
            self.process.stdin.flush()
            return native_messaging.read(self.process.stdout)
        except (OSError, ValueError) as error:
            return f"no answer: {error!r}, host exit status {self.process.poll()}"

    def close(self):
        self.process.stdin.close()
        return self.process.wait(timeout=60)


# Opened first: while it is open, the wineserver stays up, and every other program here
# starts in a fraction of a second instead of the seconds a new server takes.
connection = Connection()


def run(args, stdin=b""):
    return run_through_files([wine_run, prefix, host_exe, *args], stdin)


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

encode = native_messaging.encode
# Lengths whose bytes a text-mode stream would take for end of file (1A) or a line end
# (0D 0A), alone and together.
requests = (encode(padded(0x1A)) + encode(padded(0x0D0A)) + encode(padded(0x0A0D1A)) +
            encode(b'{"method":"getcid"}') +
            encode(b"\r\n{\"method\":\"getCID\"}\r\n"))
status, out, err = run(["chrome-extension://abcdefghijklmnopabcdefghijklmnop/",
                        "--parent-window=0"], requests)
try:
    parsed = native_messaging.decode_all(out)
except ValueError as error:
    parsed = f"{error}: {out!r}"
expected = [{"cid": cid}, {"cid": cid}, {"cid": cid},
            {"error": "Unknown method", "code": "unknown-method"},
            {"cid": cid}]
check("a browser's start: every request answered in order, intact through Wine's pipes",
      parsed == expected, repr(parsed))
check("the end of input exits 0", status == 0, f"status {status}, stderr {err!r}")


def remove_policies():
    for key in (MACHINE_POLICY, USER_POLICY):
        wine.run("reg", "delete", key, "/f")


def write_machine_policy(*origins):
    status, _ = wine.run("reg", "add", MACHINE_POLICY + r"\vl_marker", "/v", "AllowedOrigins",
                         "/t", "REG_MULTI_SZ", "/d", "\\0".join(origins), "/f")
    check(f"the machine policy {origins} was written", status == 0)


PAGE = "http://127.0.0.1:8080"
refused = {"error": "Origin not allowed", "code": "origin-not-allowed"}
too_long = {"error": "Message too long", "code": "malformed-request"}
malformed = {"error": "Malformed JSON", "code": "malformed-request"}
atexit.register(remove_policies)
remove_policies()
answer = connection.ask({"id": 1, "method": "hello", "protocol": 2, "version": version})
check("hello names the product, the project's version and protocol level 2",
      answer == {"id": 1, "product": "vl_marker", "version": version, "protocol": 2}, repr(answer))
answer = connection.ask({"id": 2, "method": "getCID", "origin": PAGE})
check("no policy: the page gets the identifier", answer == {"id": 2, "cid": cid}, repr(answer))
write_machine_policy("https://other.example")
answer = connection.ask({"id": 3, "method": "getCID", "origin": PAGE})
check("a policy written on the open connection refuses the next request",
      answer == dict(refused, id=3), repr(answer))
write_machine_policy("https://other.example", PAGE)
answer = connection.ask({"id": 4, "method": "getCID", "origin": PAGE})
check("a policy granting the page applies to the next request", answer == {"id": 4, "cid": cid},
      repr(answer))
answer = connection.ask({"id": 5, "method": "policy"})
entries = answer.get("policy", {}).get("entries", [])
check("policy describes the machine's value as the host read it",
      answer.get("id") == 5 and answer["policy"].get("source") == "machine" and
      [(entry["entry"], entry["allowed"]) for entry in entries] ==
      [("https://other.example", True), (PAGE, True)], repr(answer))
status, out, err = run(["--policy", "--json"])
text_status, text_out, _ = run(["--policy"])
try:
    printed = json.loads(out.decode())
except ValueError as error:
    printed = f"{error}: {out!r}"
check("--policy --json prints the policy request's object as one line, exiting as --policy",
      printed == answer.get("policy") and out.rstrip(b"\r\n").count(b"\n") == 0 and
      status == text_status == 0, f"{status} {text_status} {printed!r} {err!r}")
check("--policy prints the same value in its text form",
      b"HKEY_LOCAL_MACHINE" in text_out and b"-> allowed: http://127.0.0.1:8080" in text_out,
      repr(text_out))
write_machine_policy("https://other.example")
answer = connection.ask({"id": 6, "method": "getCID", "origin": PAGE})
check("revoking the page applies to the next request", answer == dict(refused, id=6), repr(answer))
remove_policies()
answer = connection.ask({"id": 7, "method": "getCID", "origin": PAGE})
check("removing the policy applies to the next request", answer == {"id": 7, "cid": cid},
      repr(answer))

answers = [connection.ask(b"{" + b" " * (1 << 20) + b"}"),
           connection.ask(b"\xff\xfe garbage"),
           connection.ask(b'{"method":"getCID"}\x00\xff\xfe'),
           connection.ask({"method": "getCID", "origin": PAGE})]
check("an over-long message, garbage and bytes after a zero byte are answered, and the same "
      "process then answers a request as the first release did",
      answers == [too_long, malformed, malformed, {"cid": cid}] and
      connection.process.poll() is None, repr(answers))
check("the end of that connection's input exits 0", connection.close() == 0)

status, out, err = run(["--no-such-option"])
check("an unknown option exits 2 with usage on stderr only",
      status == 2 and out == b"" and b"usage:" in err, f"{status} {out!r} {err!r}")

failures.exit()
