"""testing_doc_presets_test.py TESTING_MD TEST_SH PRESET FOLDERS: the suites table of
docs/testing.md names, for each folder of tests/, the presets whose build runs its tests
("all" for every preset scripts/test.sh runs). FOLDERS lists the folders this PRESET's
build registered tests in; the table must say exactly that of PRESET, and name every
folder that has tests."""

import re
import sys

testing_md, test_sh, preset, folders_file = sys.argv[1:5]
with open(test_sh, encoding="utf-8") as f:
    every = re.search(r"^for preset in ([^;]+); do", f.read(), re.M).group(1).split()
with open(folders_file, encoding="utf-8") as f:
    built = set(f.read().split())

documented = {}
with open(testing_md, encoding="utf-8") as f:
    for line in f:
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].startswith("`tests/"):
            continue
        presets = every if cells[1] == "all" else [p.strip() for p in cells[1].split(",")]
        unknown = set(presets) - set(every)
        if unknown:
            sys.exit(f"FAIL docs/testing.md: {cells[0]} names presets scripts/test.sh does not "
                     f"run: {sorted(unknown)}")
        for folder in re.findall(r"`(tests/[^`/]+)`", cells[0]):
            documented[folder] = set(presets)

said = {folder for folder, presets in documented.items() if preset in presets}
print(f"{preset}: built {sorted(built)}")
print(f"{preset}: docs/testing.md says {sorted(said)}")
failures = []
if built - said:
    failures.append(f"runs tests the table does not give this preset: {sorted(built - said)}")
if said - built:
    failures.append(f"the table gives this preset folders it runs no tests of: "
                    f"{sorted(said - built)}")
for failure in failures:
    print(f"FAIL {preset}: {failure}")
sys.exit(1 if failures else 0)
