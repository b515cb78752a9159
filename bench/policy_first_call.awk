# Turns the output of policy_first_call.exe, one run per build (the lines prefixed
# "BUILD "), into a Markdown table: a fresh page's first getCID under the large policy
# against the small one, and the module's allocations against the value's size.
# Targets: time within 5 times the small policy's, bytes within 4 per byte plus 64 KiB.
$2 == "value-bytes" { bytes[$1, $3] = $4 }
$2 == "time" { best[$1, $3] = $4; median[$1, $3] = $5 }
$2 == "read" { readBest[$1, $3] = $4 }
$2 == "allocated" { asked[$1, $3] = $4; held[$1, $3] = $5; if (!($1 in seen)) { seen[$1] = 1; order[++builds] = $1 } }
END {
  small = "20-entries"; large = "64KiB-of-1-char-entries"
  print "| build | policy | value bytes | first call, best | median | the registry reads alone, best | ratio of best | ratio of medians | bytes allocated (peak held) | limit |"
  print "|---|---|---|---|---|---|---|---|---|---|"
  for (k = 1; k <= builds; ++k) {
    b = order[k]
    for (p = 1; p <= 2; ++p) {
      name = p == 1 ? small : large
      ratio = p == 1 ? "–" : sprintf("%.2f", best[b, large] / best[b, small])
      ratioMedian = p == 1 ? "–" : sprintf("%.2f", median[b, large] / median[b, small])
      limit = 4 * bytes[b, name] + 65536
      printf "| %s | %s | %d | %.1f µs | %.1f µs | %.1f µs | %s | %s | %d (%d) | %d |\n", b, name, bytes[b, name], best[b, name], median[b, name], readBest[b, name], ratio, ratioMedian, asked[b, name], held[b, name], limit
    }
  }
  print ""
  for (k = 1; k <= builds; ++k) {
    b = order[k]
    r = best[b, large] / best[b, small]
    printf "- target, %s: first call under the large policy within 5x the small one's: %.2f, %s\n", b, r, r <= 5 ? "met" : "MISSED"
    okBytes = asked[b, large] <= 4 * bytes[b, large] + 65536 && asked[b, small] <= 4 * bytes[b, small] + 65536
    printf "- target, %s: allocations within 4 bytes a byte of the value + 64 KiB: %s\n", b, okBytes ? "met" : "MISSED"
  }
}
