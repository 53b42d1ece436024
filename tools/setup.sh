#!/usr/bin/env bash
# Installs everything Kestrane needs to build, run and test on a fresh Debian machine, and
# prepares quiet Wine prefixes. Idempotent: a second run only checks and installs nothing.
# Needs root (apt) when something is missing; later runs need nothing.
# Used by tools/test.sh and tools/run.sh before anything else.
#
# Both Windows builds are set up: the 32-bit one we ship and the 64-bit one. Whether this kernel
# executes 32-bit programs is found out by running one (tools/detect-32bit.sh). Where it does not,
# QEMU's i386 emulator is fetched (tools/emu32.sh) and the 32-bit prefix is prepared under it; the
# 64-bit prefix always. A host that runs no 32-bit programs even so (no root, no binfmt_misc) is
# not a failure: set-up says so in one line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

PACKAGES=(
  # Native build, unit tests, sanitizers and fuzzers.
  cmake make g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # Windows builds: MinGW-w64 for i686 and x86_64; the posix-thread runtime is the one the
  # toolchain files use.
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  # The asset generator.
  libpng-dev zlib1g-dev libfreetype-dev fonts-liberation assimp-utils sox
  # Running the game: both Wine loaders, and for Direct3D their OpenGL through Mesa; the shader
  # compiler behind Wine's D3DCompile; the X extensions Wine uses for display modes, cursors and
  # raw mouse input. The i386 half installs everywhere, even where the kernel cannot run it.
  wine wine64 wine32:i386
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libvkd3d-shader1:i386
  libxrandr2:i386 libxrender1:i386 libxi6:i386 libxcursor1:i386
  libvkd3d-shader1 libxrandr2 libxrender1 libxi6 libxcursor1
  # A virtual display with GLX, and the scripted player's tools.
  xvfb xauth x11-utils libgl1-mesa-dri libglx-mesa0 xdotool imagemagick
  # A small window manager, for the tests that need a desktop: focus changes, minimising, full screen.
  openbox
  # Commands the tools and tests call that a minimal Debian lacks: unzip (the release zip's tests),
  # bc (the benchmarks' ratios), python3 (the zip packer, the frame table, the cross-build check).
  unzip bc python3
  # wrestool, which reads the manifest, version information and icon out of Kestrane.exe.
  icoutils
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  missing=(i386-architecture)
fi
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" != 0 ]; then
    echo "setup: installing these needs root: ${missing[*]}" >&2
    exit 1
  fi
  dpkg --add-architecture i386
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
else
  echo "setup: all packages present"
fi

source "$root/tools/wine-env.sh"

# One prefix per Wine: no Mono/Gecko prompts, no menu entries, no debug chatter, and no crash
# dialog, which would wait for a click that never comes in an unattended run.
prepare_prefix() {
  local bits=$1
  kw_use "$bits"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "setup: preparing the $bits-bit Wine prefix $WINEPREFIX: Wine sets itself up there once,"
    echo "setup: which takes a minute or two (later runs skip this)"
    DISPLAY= timeout 300 "$KW_LOADER" wineboot.exe --init >/dev/null 2>&1 || true
    timeout 120 "$WINESERVER" -w || true
  fi
  [ -f "$WINEPREFIX/system.reg" ] || { echo "setup: the $bits-bit Wine prefix was not created" >&2; return 1; }
  if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
    echo "setup: turning off Wine's crash dialog in $WINEPREFIX"
    DISPLAY= timeout 120 "$KW_LOADER" reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
      /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
    timeout 120 "$WINESERVER" -w || true
    grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" ||
      { echo "setup: could not turn off Wine's crash dialog in $WINEPREFIX" >&2; return 1; }
  fi
}

( prepare_prefix 64 )

# A kernel that executes no 32-bit programs can still run them through QEMU's user-mode emulator:
# fetch it (only its binary, from Debian) where it is missing and we may register it.
source "$root/tools/emu32.sh"
native=0
KESTRANE_NO_EMULATION=1 bash "$root/tools/detect-32bit.sh" >/dev/null || native=$?
if [ "$native" = 1 ] && [ -z "${KESTRANE_NO_I686:-}" ] && [ "$(id -u)" = 0 ]; then
  ke_fetch || true
  ke_mount || true
fi

ke_detect
detected=$KE_32BIT_WHY
case $KE_32BIT in
  native)
    ( prepare_prefix 32 )
    echo "setup: ready for both builds (prefixes $(kw_template_prefix 32) and $(kw_template_prefix 64))"
    ;;
  emulated)
    # Wine's first start of a prefix runs a dozen programs: about 20 s under the emulator.
    ( trap ke_leave EXIT; ke_enter && prepare_prefix 32 )
    echo "setup: ready for both builds, the 32-bit one emulated and slow ($detected)"
    ;;
  *)
    echo "setup: this host runs no 32-bit programs, so only the 64-bit Windows build runs here ($detected)"
    echo "setup: ready (Wine prefix $(kw_template_prefix 64))"
    ;;
esac
