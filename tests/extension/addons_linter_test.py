"""addons_linter_test.py NPM PREFIX XPI: Mozilla's addons-linter (the pinned version,
installed under PREFIX by npm when it is not there yet) finds no error in XPI, the
package that goes to addons.mozilla.org for signing. Its warnings and notices are
printed for the reader."""

import json
import os
import subprocess
import sys

ADDONS_LINTER = "10.14.0"
npm, prefix, xpi = sys.argv[1:4]
linter = os.path.join(prefix, "node_modules", ".bin", "addons-linter")
installed = os.path.join(prefix, "node_modules", "addons-linter", "package.json")


def installed_version():
    try:
        with open(installed) as f:
            return json.load(f).get("version")
    except (OSError, ValueError):
        return None


if installed_version() != ADDONS_LINTER:
    subprocess.run([npm, "install", "--prefix", prefix, "--no-audit", "--no-fund",
                    "--loglevel=error", f"addons-linter@{ADDONS_LINTER}"],
                   check=True, stdin=subprocess.DEVNULL)
result = subprocess.run([linter, "--output", "json", "--boring", xpi], capture_output=True,
                        text=True, stdin=subprocess.DEVNULL)
try:
    report = json.loads(result.stdout)
except ValueError:
    print(f"FAIL addons-linter gave no report (exit {result.returncode}): {result.stderr}")
    sys.exit(1)
for kind in ("errors", "warnings", "notices"):
    for message in report.get(kind, []):
        print(f"{kind[:-1]}: {message.get('code')}: {message.get('message')} "
              f"({message.get('file')})")
print(f"addons-linter {ADDONS_LINTER}: {report.get('summary')}")
errors = report.get("summary", {}).get("errors", -1)
print("ok  " if errors == 0 else "FAIL", f"the .xpi has no addons-linter errors ({errors})")
sys.exit(0 if errors == 0 else 1)
