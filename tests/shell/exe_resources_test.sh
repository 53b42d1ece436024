#!/usr/bin/env bash
# What Kestrane.exe carries for Windows to read before it runs a line of the game: the application
# manifest, the version information and the icon.
#   file: read on the host with wrestool (icoutils): every resource is there; the manifest says
#     what it must (DPI awareness, Windows 7 to 11, Common Controls 6, asInvoker); the version
#     block names the product, describes the file and holds the project's version and the exe's
#     name; the icon group is the generated shell/Kestrane.ico, image for image.
#   loader: the exe started under Wine with its actctx trace on and no display (start-up then
#     stops at the window, which is all that is needed): Wine's loader parsed the manifest's DPI
#     settings for this process and found Common Controls 6 for it.
# Usage: exe_resources_test.sh file|loader path/to/Kestrane.exe path/to/Kestrane.ico VERSION
set -u
mode=$1 exe=$2 ico=$3 version=$4
root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
expect_eq() {
    if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The manifest's settings, one "what: value" line each, as an XML reader finds them (so a
# misspelt namespace or a broken document shows as a missing line).
manifest_facts() {
    python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
compat = "{urn:schemas-microsoft-com:compatibility.v1}"
root = ET.parse(sys.argv[1]).getroot()
print("identity:", root.find(v1 + "assemblyIdentity").get("version"))
for e in root.iter("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware"):
    print("dpiAware:", e.text)
for e in root.iter("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness"):
    print("dpiAwareness:", e.text)
for e in root.iter(compat + "supportedOS"):
    print("supportedOS:", e.get("Id"))
for e in root.iter(v1 + "dependentAssembly"):
    a = e.find(v1 + "assemblyIdentity")
    print("dependency:", a.get("name"), a.get("version"), a.get("publicKeyToken"))
for e in root.iter(v3 + "requestedExecutionLevel"):
    print("executionLevel:", e.get("level"), "uiAccess", e.get("uiAccess"))
PY
}

# The version block: the fixed file and product versions, then every string "name: value".
version_facts() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
def node(at):
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = data.index(b"\0\0", at + 6)
    while (end - at - 6) % 2: end = data.index(b"\0\0", end + 1)
    key = data[at + 6:end].decode("utf-16-le")
    value = (end + 2 + 3) & ~3
    size = value_length * (2 if kind == 1 else 1)
    return at + length, key, kind, data[value:value + size], (value + size + 3) & ~3
def children(at, stop):
    while at < stop:
        nxt, key, kind, value, first = node(at)
        yield key, kind, value, first, nxt
        at = (nxt + 3) & ~3
stop, key, kind, fixed, first = node(0)
sig, _, fms, fls, pms, pls = struct.unpack_from("<6I", fixed)
print("key:", key, "signature: %08x" % sig)
print("file version: %d.%d.%d.%d" % (fms >> 16, fms & 0xFFFF, fls >> 16, fls & 0xFFFF))
print("product version: %d.%d.%d.%d" % (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF))
for key, _, _, first, nxt in children(first, stop):
    if key != "StringFileInfo": continue
    for table, _, _, tfirst, tnxt in children(first, nxt):
        for name, _, value, _, _ in children(tfirst, tnxt):
            print("%s %s: %s" % (table, name, value.decode("utf-16-le").rstrip("\0")))
PY
}

quad=$(awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 }' <<<"$version")
case "$mode" in
file)
    if ! command -v wrestool >/dev/null; then
        echo "skipped: wrestool (icoutils) is missing: run tools/setup.sh"
        exit 77
    fi
    listing=$(wrestool -l "$exe" | sed -E 's/ \[.*//; s/--language=[0-9]+//' | sort | tr -s ' ')
    expect_eq "resources in the exe" "$(printf '%s\n' '--type=14 --name=1 ' '--type=16 --name=1 ' '--type=24 --name=1 ' \
        '--type=3 --name=1 ' '--type=3 --name=2 ' '--type=3 --name=3 ' '--type=3 --name=4 ')" "$listing"

    wrestool -x -t24 -n1 --raw "$exe" >"$work/manifest.xml"
    expect_eq "manifest" "identity: $quad
dpiAware: true
dpiAwareness: PerMonitorV2
supportedOS: {35138b9a-5d96-4fbd-8e2d-a2440225f93a}
supportedOS: {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
supportedOS: {1f676c76-80e1-4239-95bb-83d0f6d0da78}
supportedOS: {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
dependency: Microsoft.Windows.Common-Controls 6.0.0.0 6595b64144ccf1df
executionLevel: asInvoker uiAccess false" "$(manifest_facts "$work/manifest.xml" 2>&1)"

    wrestool -x -t16 -n1 --raw "$exe" >"$work/version.bin"
    expect_eq "version information" "key: VS_VERSION_INFO signature: feef04bd
file version: $quad
product version: $quad
040904B0 FileDescription: Kestrane, a small 3D role-playing game
040904B0 FileVersion: $version
040904B0 InternalName: Kestrane
040904B0 OriginalFilename: Kestrane.exe
040904B0 ProductName: Kestrane
040904B0 ProductVersion: $version" "$(version_facts "$work/version.bin" 2>&1)"

    # wrestool rebuilds an icon file from the group and its images (and pads it with zeros).
    wrestool -x -t14 -n1 "$exe" >"$work/group.ico"
    expect_eq "icon images: those of $(basename "$ico")" "$(icotool -l "$ico")" "$(icotool -l "$work/group.ico")"
    expect_eq "icon bytes: those of $(basename "$ico")" same \
        "$(cmp -s -n "$(stat -c %s "$ico")" "$ico" "$work/group.ico" && echo same || echo different)"
    ;;
loader)
    # A copy of its own, so that nothing is written beside the build's exe.
    cp "$exe" "$work/Kestrane.exe"
    (cd "$work" && unset DISPLAY && KESTRANE_WINEDEBUG=+actctx timeout 300 "$root/tools/wine-run.sh" ./Kestrane.exe) \
        >/dev/null 2>"$work/trace.txt"
    # Other processes of the prefix may parse manifests of their own: only the game's thread counts.
    thread=$(grep -m1 'get_manifest_in_module looking for res #0001 in module .*Kestrane.exe' "$work/trace.txt" | cut -d: -f1)
    expect_eq "the loader looked for the game's manifest" yes "$([ -n "$thread" ] && echo yes || echo no)"
    game=$(grep "^${thread:-none}:trace:actctx" "$work/trace.txt")
    expect_eq "dpiAware as the loader read it" 'L"dpiAware" L"true"' \
        "$(grep -o 'parse_settings_elem got L"dpiAware" .*' <<<"$game" | sed 's/parse_settings_elem got //')"
    expect_eq "dpiAwareness as the loader read it" 'L"dpiAwareness" L"PerMonitorV2"' \
        "$(grep -o 'parse_settings_elem got L"dpiAwareness" .*' <<<"$game" | sed 's/parse_settings_elem got //')"
    expect_eq "Common Controls 6 found for the game" yes \
        "$(grep -qiE 'loading manifest file .*microsoft\.windows\.common-controls_6595b64144ccf1df_6\.' <<<"$game" && echo yes || echo no)"
    ;;
*)
    echo "usage: $0 file|loader EXE ICO VERSION" >&2
    exit 2
    ;;
esac
echo "$failures failed check(s)"
[ "$failures" -eq 0 ]
