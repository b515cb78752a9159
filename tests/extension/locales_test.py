"""locales_test.py LOCALES: every catalogue in the folder LOCALES (the extension's
_locales) is English's: the same message names, each with the same placeholders
(name and content), every $NAME$ in a text one of its placeholders and each
placeholder used, no text empty or left in English where English has a sentence,
and the store description within the stores' 132 characters."""

import json
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

LOCALES = ["de", "fr", "es", "it", "pt_BR", "ja", "zh_CN"]
DESCRIPTION_LIMIT = 132

folder = sys.argv[1]
failures = Failures()
check = failures.check


def load(locale):
    with open(os.path.join(folder, locale, "messages.json"), encoding="utf-8") as f:
        return json.load(f)


def placeholders(entry):
    return {name.lower(): value.get("content") for name, value in
            entry.get("placeholders", {}).items()}


def used(text):
    return {name.lower() for name in re.findall(r"\$([A-Za-z0-9_@]+)\$", text)}


english = load("en")
present = sorted(name for name in os.listdir(folder) if name != "en")
check("the catalogues are exactly English and the seven translations", present == sorted(LOCALES),
      str(present))
for locale in ["en"] + LOCALES:
    catalogue = load(locale)
    check(f"{locale}: the message names are English's", set(catalogue) == set(english),
          f"missing {sorted(set(english) - set(catalogue))}, extra {sorted(set(catalogue) - set(english))}")
    for name, entry in english.items():
        if name not in catalogue:
            continue
        text = catalogue[name].get("message", "")
        wanted = placeholders(entry)
        check(f"{locale}/{name}: the placeholders are English's",
              placeholders(catalogue[name]) == wanted, str(catalogue[name].get("placeholders")))
        check(f"{locale}/{name}: it uses exactly its placeholders", used(text) == set(wanted),
              f"{sorted(used(text))} in {text!r}")
        # A sentence of several words that still reads as English was not translated.
        if locale != "en" and len(entry["message"].split()) > 2:
            check(f"{locale}/{name}: translated", text.strip() and text != entry["message"], text)
    description = catalogue.get("extensionDescription", {}).get("message", "")
    check(f"{locale}: the store description has at most {DESCRIPTION_LIMIT} characters",
          0 < len(description) <= DESCRIPTION_LIMIT, f"{len(description)}: {description}")
failures.exit()
