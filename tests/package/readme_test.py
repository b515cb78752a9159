"""readme_test.py ROOT WORK: packaging/README.txt as pack.py fills it for the release.
Its contents list is its headings, in order; the sections come in the order a reader
needs them (the users' first, then the administrators', reference last); every
section that the text sends the reader to ("see "Verify"") exists; the allow-list's
rules are the text the Group Policy template explains; each browser of product.json
has its row in the Group Policy table of force-install policies; nothing is left
unfilled."""

import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

root, work = sys.argv[1:3]
failures = Failures()
check = failures.check

ORDER = [
    # A user: install, add the extension, use it, check it, remove it.
    "Install", "Adding the browser extension", "Opening getcid.html",
    "The consent prompt: which sites get the identifier", "Verify", "Remove",
    # An administrator.
    "The Windows Installer packages (administrators)",
    "Force-installing the extension (administrators)",
    "Restricting which sites may read the identifier (administrators)",
    "Group Policy templates (administrators)", "Intune (administrators)",
    # Reference.
    "What install.cmd does", "The extension's files", "Which browsers can use it",
]

os.makedirs(work, exist_ok=True)
identity = os.path.join(work, "identity.json")
with open(identity, "w", encoding="utf-8") as f:
    json.dump({"chromium_extension_id": "abcdefghijklmnopabcdefghijklmnop"}, f)
filled = os.path.join(work, "README.txt")
product_file = os.path.join(root, "packaging", "product.json")
result = subprocess.run([sys.executable, os.path.join(root, "packaging", "pack.py"), "fill",
                         "--product", product_file, "--identity", identity,
                         "--version", "1.2.3.4", os.path.join(root, "packaging", "README.txt"),
                         filled], capture_output=True, text=True)
check("README.txt fills in with every name known", result.returncode == 0, result.stderr)
with open(filled, encoding="utf-8") as f:
    text = f.read()
lines = text.split("\n")
headings = [line for line, under in zip(lines, lines[1:])
            if line.strip() and len(under) >= 3 and not under.strip("-")]
check("the sections come in the reader's order", headings == ["Contents"] + ORDER,
      "\n".join(headings))
at = lines.index("Contents") + 2
listed = []
while lines[at].strip():
    listed.append(lines[at].strip())
    at += 1
check("the contents list names each section, in order", listed == headings[1:],
      "\n".join(listed))
flowing = re.sub(r"\s+", " ", text)
for name in sorted(set(re.findall(r'\bsee "([^"]+)"', flowing))):
    check(f'the section "{name}" it refers to exists',
          any(h == name or h.startswith(name) for h in headings))
rules_file = os.path.join(root, "packaging", "policy_templates", "allowed_origins.en-US.txt")
with open(rules_file, encoding="utf-8") as f:
    check("the allow-list section holds the template's explanation word for word",
          f.read().rstrip("\n") in text)
with open(product_file, encoding="utf-8") as f:
    product = json.load(f)
table = text[text.index("By Group Policy, Computer Configuration > Policies"):]
table = table[:table.index("\n\n")]
for browser in product["browsers"]:
    gpo = browser.get("forcelist_gpo")
    row = re.search(r"^  " + re.escape(browser["name"]) + r" +\((.*)$", table, re.M)
    check(f"the Group Policy table has a row for {browser['name']} naming its template's path",
          row and (gpo is None or gpo["path"] in row.group(1)) and
          (gpo is not None or browser["policies"] in table), row.group(0) if row else table)
check("no @VLM_...@ name is left but the one administrators fill",
      set(re.findall(r"@VLM_[A-Z_]+@", text)) <= {"@VLM_EXTENSION_URL@"})
failures.exit()
