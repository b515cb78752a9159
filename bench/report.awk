# Prints the benchmark table (Markdown) from the records of one scripts/bench.sh run:
#   time BUILD NAME BEST_NS MEDIAN_NS     ir BUILD NAME/SIZE IR_PER_CALL
#   fact KEY VALUE...                error BUILD NAME MESSAGE...
# Every ratio divides two figures measured in the same process.
function time_of(build, name) { return ((build SUBSEP name) in t) ? t[build, name] : "" }
function median_of(build, name) { return ((build SUBSEP name) in med) ? med[build, name] : "" }
function ghz(build,    c) { c = time_of(build, "Clock_AdditionChain"); return c == "" ? "" : 1000 / c }
function fmt_ns(v) {
    if (v == "") return "–"
    if (v >= 1e6) return sprintf("%.2f ms", v / 1e6)
    if (v >= 1e4) return sprintf("%.1f µs", v / 1e3)
    return sprintf("%.0f ns", v)
}
function ratio(a, b) { return (a == "" || b == "" || b == 0) ? "" : a / b }
function fmt_ratio(r) { return r == "" ? "–" : sprintf("%.3f", r) }
function fmt_ir(build, name, size, per_byte,    key, v) {
    key = build SUBSEP name "/" size
    if (!(key in ir)) return "–"
    v = ir[key]
    return per_byte ? sprintf("%.2f", v / size) : sprintf("%.0f", v)
}
function verdict(r, r_median, limit) {
    if (r == "") return "not measured"
    return sprintf("%.3f (of medians %.3f), %s (limit %.2f)", r, r_median, r <= limit ? "met" : "MISSED", limit)
}
function size_name(s) {
    if (s >= 1048576) return (s / 1048576) " MiB"
    if (s >= 1024) return (s / 1024) " KiB"
    return s " B"
}

$1 == "time" { t[$2, $3] = $4; med[$2, $3] = $5; builds[$2] = 1 }
$1 == "ir" { ir[$2, $3] = $4 }
$1 == "footprint" { fp[$2] = $3 }
$1 == "fact" { key = $2; $1 = ""; $2 = ""; sub(/^  /, ""); fact[key] = $0 }
$1 == "error" { name = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); errors[++error_count] = name ": " $0 }

END {
    print "### Machine\n"
    n = split("cpu cores compiler mingw openssl wine", keys, " ")
    for (k = 1; k <= n; ++k) if (keys[k] in fact) printf "- %s: %s\n", keys[k], fact[keys[k]]
    print ""

    split("0 24 35 55 64", short_sizes, " ")
    split("1024 65536 1048576", long_sizes, " ")
    ours = "Digest_ComputeMD5Hex"; md5 = "Digest_OpenSSL_MD5_Hex"; evp = "Digest_OpenSSL_EVP_Digest_Hex"
    title["x86-64"] = "native x86-64"; title["x86"] = "native 32-bit (-m32)"
    limit["x86-64"] = 1.0; limit["x86"] = 1.0

    for (b = 1; b <= 2; ++b) {
        build = b == 1 ? "x86-64" : "x86"
        if (!(build in builds)) continue
        clock = ghz(build)
        printf "### Digest, %s (clock estimate %.2f GHz)\n\n", title[build], clock
        print "| input | ComputeMD5Hex | MD5() + hex | EVP_Digest + hex | ratio to MD5() | ratio to EVP | cycles/call | instructions/call: ours, MD5(), EVP |"
        print "|---|---|---|---|---|---|---|---|"
        for (k = 1; k in short_sizes; ++k) {
            s = short_sizes[k]
            a = time_of(build, ours "/" s); m = time_of(build, md5 "/" s); e = time_of(build, evp "/" s)
            printf "| %s | %s | %s | %s | %s | %s | %.0f | %s, %s, %s |\n", size_name(s), fmt_ns(a), fmt_ns(m), fmt_ns(e),
                fmt_ratio(ratio(a, m)), fmt_ratio(ratio(a, e)), a * clock,
                fmt_ir(build, ours, s, 0), fmt_ir(build, md5, s, 0), fmt_ir(build, evp, s, 0)
        }
        print ""
        print "| input | ComputeMD5Hex MB/s | MD5() + hex MB/s | EVP_Digest + hex MB/s | ratio to MD5() | ratio to EVP | cycles/byte: ours, MD5() | instructions/byte: ours, MD5(), EVP |"
        print "|---|---|---|---|---|---|---|---|"
        for (k = 1; k in long_sizes; ++k) {
            s = long_sizes[k]
            a = time_of(build, ours "/" s); m = time_of(build, md5 "/" s); e = time_of(build, evp "/" s)
            printf "| %s | %.0f | %.0f | %.0f | %s | %s | %.2f, %.2f | %s, %s, %s |\n", size_name(s),
                s * 1e3 / a, s * 1e3 / m, s * 1e3 / e, fmt_ratio(ratio(a, m)), fmt_ratio(ratio(a, e)),
                a * clock / s, m * clock / s,
                fmt_ir(build, ours, s, 1), fmt_ir(build, md5, s, 1), fmt_ir(build, evp, s, 1)
        }
        print ""
        split("24 35 1048576", target_sizes, " ")
        for (k = 1; k in target_sizes; ++k) {
            s = target_sizes[k]
            printf "- target, %s, %s: ratio to MD5() + hex %s\n", title[build], size_name(s),
                verdict(ratio(time_of(build, ours "/" s), time_of(build, md5 "/" s)),
                        ratio(median_of(build, ours "/" s), median_of(build, md5 "/" s)), limit[build])
        }
        printf "- 1 MiB at %.2f cycles/byte (serial-chain floor about 4.5; aim 4.7)\n\n", time_of(build, ours "/1048576") * clock / 1048576
    }

    if ("win32" in builds && time_of("win32", ours "/24") != "") {
        clock = ghz("win32"); native = ghz("x86")
        printf "### Digest, Windows build (mingw-w64 i686) under Wine (clock estimate %.2f GHz), beside native 32-bit\n\n", clock
        print "| input | ComputeMD5Hex under Wine | cycles/call under Wine | cycles/call native 32-bit | Wine / native 32-bit (cycles) |"
        print "|---|---|---|---|---|"
        n = split("0 24 35 55 64 1024 65536 1048576", all_sizes, " ")
        for (k = 1; k <= n; ++k) {
            s = all_sizes[k]
            w = time_of("win32", ours "/" s); x = time_of("x86", ours "/" s)
            printf "| %s | %s | %.0f | %s | %s |\n", size_name(s), fmt_ns(w), w * clock,
                x == "" ? "–" : sprintf("%.0f", x * native), x == "" ? "–" : fmt_ratio(ratio(w * clock, x * native))
        }
        print ""
    }

    if (time_of("win32", "GetCid_Stored_Plugin") != "") getcid_section()
    if ("plugin_load_heap_bytes" in fp || "dll_size" in fact) footprint_section()

    for (k = 1; k <= error_count; ++k) print "- error: " errors[k]
}

# One row of the getCID table: best-of figures, their ratio, and the ratio of medians.
function row(label, name_a, name_b, extra_b, limit,    a, b, r, rm) {
    a = time_of("win32", name_a); b = time_of("win32", name_b)
    if (extra_b != "") b += time_of("win32", extra_b)
    rm = median_of("win32", name_b)
    if (extra_b != "") rm += median_of("win32", extra_b)
    rm = ratio(median_of("win32", name_a), rm)
    r = ratio(a, b)
    printf "| %s | %s | %s | %s | %s | %s |\n", label, fmt_ns(a), fmt_ns(b), fmt_ratio(r), fmt_ratio(rm),
        limit == "" ? "–" : (r == "" ? "not measured" : sprintf("%s (limit %.2f)", r <= limit ? "met" : "MISSED", limit))
}

function getcid_section(    w) {
    w = "win32"
    print "### getCID through vl_marker.dll, 32-bit, under Wine\n"
    print "| path | plug-in | floor: the same Win32 calls made directly | ratio | ratio of medians | target |"
    print "|---|---|---|---|---|---|"
    row("stored value", "GetCid_Stored_Plugin", "GetCid_Stored_Floor", "", 1.0)
    row("first call (value absent)", "GetCid_FirstCall_Plugin", "GetCid_FirstCall_Floor", "", 1.05)
    row("first call, against the store's own sequence (each operation opens the key)",
        "GetCid_FirstCall_Plugin", "GetCid_FirstCall_StoreSequence", "", "")
    row("first plug-in cycle in a process, with a first call, against the empty DLL's first load + first-call floor",
        "FirstCycle_Plugin", "FirstCycle_EmptyDll", "FirstCycle_FirstCallFloor", 1.03)
    row("later plug-in cycles (load, call with the value stored, unload), against the empty DLL's load and unload + the stored floor",
        "Cycle_Plugin_Repeat", "Cycle_EmptyDll", "GetCid_Stored_Floor", "")
    printf "\nThe first cycle's figures come from %d fresh processes, one cycle each. Loading and unloading the empty DLL within one process: %s.\n",
        fact["first_cycles"], fmt_ns(time_of(w, "Cycle_EmptyDll"))
    printf "\nThe probes' platform calls alone: GetAdaptersInfo %s, GetVolumeInformationA %s, GetComputerNameA %s.\n\n",
        fmt_ns(time_of(w, "Probe_GetAdaptersInfo")), fmt_ns(time_of(w, "Probe_GetVolumeInformationA")),
        fmt_ns(time_of(w, "Probe_GetComputerNameA"))
}

function kib(v) { return v == "" ? "–" : sprintf("%.1f KiB", v / 1024) }
function yes_no(v) { return v == "" ? "–" : (v + 0 ? "yes" : "no") }

function footprint_section() {
    print "### Footprint of vl_marker.dll (32-bit, under Wine)\n"
    print "| | vl_marker.dll | empty DLL, built alike |"
    print "|---|---|---|"
    printf "| file size | %s (%d bytes) | %s |\n", kib(fact["dll_size"]), fact["dll_size"], kib(fact["empty_dll_size"])
    printf "| image size in memory | %s | %s |\n", kib(fp["plugin_image_size"]), kib(fp["empty_image_size"])
    printf "| imports | %s | %s |\n", fact["dll_imports"], fact["empty_dll_imports"]
    printf "| working set gained by loading | %s | %s |\n", kib(fp["plugin_load_working_set"]), kib(fp["empty_load_working_set"])
    printf "| private bytes gained by loading | %s | %s |\n", kib(fp["plugin_load_private_bytes"]), kib(fp["empty_load_private_bytes"])
    printf "| heap bytes allocated by loading | %d | %d |\n", fp["plugin_load_heap_bytes"], fp["empty_load_heap_bytes"]
    printf "| threads started by loading | %d | %d |\n", fp["plugin_load_threads"], fp["empty_load_threads"]
    printf "| working set, loaded + one instance with its object | %s | – |\n", kib(fp["plugin_instance_working_set"])
    printf "| heap bytes, loaded + one instance with its object | %d | – |\n", fp["plugin_instance_heap_bytes"]
    printf "| store key created by loading / by the instance | %s / %s | – |\n",
        yes_no(fp["store_key_after_load"] - fp["store_key_before_load"]),
        yes_no(fp["store_key_after_instance"] - fp["store_key_before_load"])
    print ""
    printf "- target, DLL under 32 KiB: %s bytes, %s\n", fact["dll_size"], fact["dll_size"] < 32768 ? "met" : "MISSED"
    printf "- target, only system DLLs imported: %s\n", fact["dll_imports_system_only"] ? "met" : "MISSED"
    printf "- target, no work at load: %s\n\n",
        (fp["plugin_load_threads"] == 0 && fp["store_key_after_load"] == fp["store_key_before_load"] && fp["plugin_load_heap_bytes"] <= fp["empty_load_heap_bytes"] + 1024) ? "met (heap at load within the empty DLL's + 1 KiB)" : \
        sprintf("MISSED: loading allocates %d heap bytes (the empty DLL %d); no thread, no registry access", fp["plugin_load_heap_bytes"], fp["empty_load_heap_bytes"])
}

