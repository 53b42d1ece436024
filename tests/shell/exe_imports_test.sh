#!/usr/bin/env bash
# Kestrane.exe must start on a bare Windows: it may import system DLLs only, never a MinGW
# runtime DLL (libgcc, libstdc++, libwinpthread), since those are linked in statically. And it
# must be the kind of executable its build promises: pei-i386 from the i686 build, pei-x86-64
# from the x86_64 one.
# Usage: exe_imports_test.sh OBJDUMP path/to/Kestrane.exe EXPECTED-FORMAT
set -u
format=$("$1" -f "$2" | sed -n 's/.*file format //p' | head -n 1)
echo "format: $format"
[ "$format" = "$3" ] || { echo "FAIL: expected $3"; exit 1; }
imports=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "imports: $(echo $imports)"
[ -n "$imports" ] || { echo "FAIL: no import table read"; exit 1; }
bad=$(grep -iE 'libgcc|libstdc|libwinpthread|mingw' <<<"$imports")
[ -z "$bad" ] || { echo "FAIL: MinGW runtime DLLs imported: $bad"; exit 1; }
echo "ok"
