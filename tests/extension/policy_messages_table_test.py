"""policy_messages_table_test.py POLICY_MESSAGES_JS DESCRIBE_CPP ANSWER_CPP EN_MESSAGES: the
options page's tables of the host's words are the host's own: every reason the host can
give for an ignored allow-list entry, and every source a policy in force can have, is a
row, no row names a word the host never sends, and each row's message is in English's
catalogue (the other catalogues are held to English's names elsewhere). A reason
reworded in the host without its row would show in English in every language."""

import json
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser"))
from browser_harness import Failures  # noqa: E402

script, describe_cpp, answer_cpp, en_messages = sys.argv[1:5]
failures = Failures()


def returned_texts(path, signature):
    """The string literals each `return` of the C++ function `signature` gives, adjacent
    literals joined as the compiler joins them."""
    with open(path) as f:
        source = f.read()
    start = source.index(signature)
    body = source[start:source.index("\n}\n", start)]
    texts = set()
    for literals in re.findall(r'return\s+((?:"(?:[^"\\]|\\.)*"\s*)+);', body):
        texts.add("".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literals)))
    return texts


def script_table(source, name):
    """{host word: message name} of the script's frozen table `name`."""
    start = source.index(f"export const {name} = Object.freeze({{")
    block = source[start:source.index("});", start)]
    return dict(re.findall(r"^\s*'?([^'\n]+?)'?: '(\w+)',?$", block, re.MULTILINE))


with open(script) as f:
    source = f.read()
with open(en_messages, encoding="utf-8") as f:
    english = json.load(f)
reasons = returned_texts(describe_cpp, "const char* DescribeOriginProblem(OriginProblem problem)")
sources = returned_texts(answer_cpp, "const char* SourceName(const OriginPolicy& policy)")
failures.check("the host's reasons are read", len(reasons) >= 10 and "valid" in reasons, str(reasons))
failures.check("the host's sources are read", sources == {"none", "machine", "user"}, str(sources))

# "valid" is only ever given for an entry that applies, and "none" for no policy in force:
# the page shows neither.
for table, words in (("REASON_MESSAGES", reasons - {"valid"}), ("SOURCE_MESSAGES", sources - {"none"})):
    rows = script_table(source, table)
    failures.check(f"{table} has a row for each word the host sends",
                   not words - set(rows), f"missing: {sorted(words - set(rows))}")
    failures.check(f"{table} has no row for a word the host never sends",
                   not set(rows) - words, f"unknown: {sorted(set(rows) - words)}")
    missing = sorted(name for name in rows.values() if name not in english)
    failures.check(f"every message {table} names is in the catalogue", not missing, str(missing))
failures.exit()
