"""page_errors_table_test.py PAGE_ERRORS_JS PAGE_ERRORS_H: every row of the extension's
error table (Name: {code, text}) is the header's row kName, code and text alike, so a
page sees the same code and words whichever part refused it."""

import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

script, header = sys.argv[1:3]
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
failures.exit()
