"""page_errors_table_test.py PAGE_ERRORS_JS PAGE_ERRORS_H PROTOCOL_MD: every row of the
extension's error table (Name: {code, text}) is the header's row kName, code and text
alike, so a page sees the same code and words whichever part refused it; and the
protocol's document names every code of the header, so that a code added to the table
is written down where the extension's and the host's developers look."""

import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

script, header, protocol = sys.argv[1:4]
failures = Failures()
with open(header) as f:
    header_rows = {name: (code, text) for name, code, text in re.findall(
        r'inline constexpr PageError k(\w+)\{\s*"([^"]+)",\s*"([^"]+)"\};', f.read())}
with open(script) as f:
    source = f.read()
script_rows = re.findall(
    r"(\w+): Object\.freeze\(\{\s*code: '([^']+)',\s*text: '([^']+)'\s*\}\)", source)

failures.check("the header has rows", len(header_rows) >= 10, str(header_rows))
failures.check("every row of the script's table is read",
               len(script_rows) == source.count("code: '") and script_rows, str(script_rows))
for name, code, text in script_rows:
    failures.check(f"{name} is the header's k{name}", header_rows.get(name) == (code, text),
                   f"script {(code, text)}, header {header_rows.get(name)}")
with open(protocol) as f:
    documented = set(re.findall(r"`([a-z]+(?:-[a-z]+)*)`", f.read()))
# The header's comment shows the form of a row with kName{"code", "text"}.
codes = {code for name, (code, _) in header_rows.items() if name != "Name"}
undocumented = sorted(codes - documented)
failures.check("PROTOCOL.md names every code of the header", not undocumented,
               f"not named: {undocumented}")
failures.exit()
