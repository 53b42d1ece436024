# Kestrane's two Wine set-ups, one per Windows build. Sourced by tools/setup.sh, tools/wine-run.sh
# and the player harness, so that all three agree on loaders and prefixes.
#   kw_use BITS     exports the environment for BITS (32 or 64): prefix, architecture, loader,
#                   server, quiet debug output and no Mono/Gecko prompts; sets KW_LOADER
#   kw_pe_bits FILE prints 32 or 64 for a Windows executable, fails for anything else
# Debian's "wine" script always picks the 32-bit loader once wine32 is installed, even on a
# kernel that cannot execute it, so the loaders are named here directly.
# Prefixes: KESTRANE_WINEPREFIX (32-bit, default ~/.kestrane-wine) and KESTRANE_WINEPREFIX64
# (64-bit, default ~/.kestrane-wine64).

KW_LIB=/usr/lib/wine

kw_template_prefix() {
    if [ "$1" = 64 ]; then
        echo "${KESTRANE_WINEPREFIX64:-${HOME:-/root}/.kestrane-wine64}"
    else
        echo "${KESTRANE_WINEPREFIX:-${HOME:-/root}/.kestrane-wine}"
    fi
}

kw_use() {
    local bits=$1
    export WINEPREFIX
    WINEPREFIX=$(kw_template_prefix "$bits")
    if [ "$bits" = 64 ]; then
        export WINEARCH=win64
        KW_LOADER=$KW_LIB/wine64
        export WINESERVER=$KW_LIB/wineserver64
    else
        export WINEARCH=win32
        KW_LOADER=$KW_LIB/wine
        export WINESERVER=$KW_LIB/wineserver32
    fi
    # Processes that Wine starts itself use the same loader.
    export WINELOADER=$KW_LOADER
    export WINEDEBUG="${KESTRANE_WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# The PE header says which loader an executable needs: machine 0x14c is i386, 0x8664 x86-64.
kw_pe_bits() {
    local file=$1 offset header
    [ "$(head -c 2 "$file" 2>/dev/null)" = MZ ] || return 1
    offset=$(od -An -t u4 -j 60 -N 4 "$file" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || return 1
    header=$(od -An -t x1 -j "$offset" -N 6 "$file" 2>/dev/null | tr -d ' \n')
    case "$header" in
        504500004c01) echo 32 ;;
        504500006486) echo 64 ;;
        *) return 1 ;;
    esac
}
