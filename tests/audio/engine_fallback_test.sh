#!/usr/bin/env bash
# Which XAudio2 engine plays the chest sound, as a player's Windows would offer them: Kestrane.exe
# under Wine on its own Xvfb and private prefix, the sound recorded through ALSA into a capture
# file (tests/audio/chest_capture.sh). Six runs, each started beside the chest, F pressed until
# it answers:
#   1. 2.7 installed: 2.7 plays (the reference sound);
#   2. 2.7's class deleted from the prefix (both registry views in a 64-bit prefix), as on a
#      Windows without the old DirectX runtime: the system's 2.9 plays, and its chest sound is
#      as long and as loud as 2.7's;
#   3. xaudio2_9.dll disabled as well (a DLL override), as on Windows 8: 2.8 plays, the same;
#   4. garbage bytes named xaudio2_9.dll beside the exe, and
#   5. a DLL named xaudio2_9.dll beside the exe that ends any process loading it: neither is
#      loaded, the system's 2.9 plays;
#   6. no audio device at all (ALSA's configuration without a card), 2.7 still missing: silent,
#      the debug line says so, the chest still opens and the game exits normally.
# Each run waits for the debug line that names the engine and checks it; no fixed sleeps.
# Usage: engine_fallback_test.sh path/to/Kestrane.exe OUTDIR path/to/exit_on_load.dll
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
out=$2
exit_dll=$3
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/chest_capture.sh"
cc_setup "$work" "$out/capture.raw" || exit 1
alsa_with_capture=$ALSA_CONFIG_PATH
rm -f "$out"/*.png

readonly kXAudio27Class='{5A508685-A254-4FBA-9B82-9A24B00306AF}'
# How far the system engine's chest sound may stray from 2.7's. The same 0.9 s, 44100 Hz mono
# wave plays through the same ALSA conversion to 48000 Hz stereo, so the sound itself should
# come out alike; what may differ is where its edges fall: the length counts whole 10 ms slices
# above the silence level, and the engines mix in quanta of 10 ms, so each edge may move by a
# slice and the fade-out's last slice may fall just above or below the level: 30 ms in all.
# The level is the RMS over the sound's span, so those edge slices (nearly silent) move it by
# about their share of the span, 3 of 90 slices; 10 % leaves room for that and for a different
# resampler, while a voice at the wrong volume (0.3 or 0.5 for 0.4) or a stereo voice as mono
# (3 dB) is well outside it.
readonly kLengthToleranceMs=30
readonly kLevelTolerance=0.10

kh_start_display 1280 800 || exit 1
bits=$(kw_pe_bits "$exe") || { echo "FAIL: $exe is not a Windows executable"; exit 1; }
cc_alsa_driver "$bits"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 log=0)
kh_layout "$work/game" "$exe" "$settings"

# reg.exe in the display's private prefix, then its wineserver saved and gone.
in_prefix() {
    (kw_use "$bits" && DISPLAY= timeout 120 "$KW_LOADER" reg.exe "$@" >/dev/null 2>&1
     status=$?
     timeout 60 "$WINESERVER" -w
     exit $status)
}

# The registry keys of 2.7's class: a 64-bit prefix holds a 32-bit twin under Wow6432Node.
class_keys=("HKLM\\Software\\Classes\\CLSID\\$kXAudio27Class")
[ "$bits" = 64 ] && class_keys+=("HKLM\\Software\\Classes\\Wow6432Node\\CLSID\\$kXAudio27Class")

# The debug line of the running game that says which engine plays; empty until it is written.
engine_line() { grep -a '^audio: ' "$KH_RUN_DIR/game.stderr" 2>/dev/null | head -n 1 | tr -d '\r'; }

# Starts the game for run NAME, waits for its debug line (in LINE) and its first frame, and puts
# the player beside the chest. Fails when no window came.
start_run() {
    local name=$1
    LINE=""
    rm -f "$capture"
    if ! kh_launch; then
        kh_expect_eq "$name: a window (the game ended with ${KH_EXIT:-nothing})" yes no
        return 1
    fi
    kh_focus
    kh_mouse_move 640 400
    kh_wait_for 60 eval '[ -n "$(engine_line)" ]'
    LINE=$(engine_line)
    kh_wait_first_frame || kh_expect_eq "$name: first frame" yes no
    beside_chest
}

# F until the chest sounds; SOUND is "LENGTH_MS RMS" of what the capture got from the first press
# until it was quiet again (empty when nothing sounded).
chest_sound() {
    local name=$1 f_at end try
    SOUND=""
    kh_wait_for 60 test -s "$capture"
    wait_quiet
    f_at=$(capture_bytes)
    for try in 1 2 3 4 5; do
        kh_hold f 3
        if wait_loud "$f_at" 10; then
            wait_quiet
            end=$(capture_bytes)
            SOUND=$(measure_sound "$f_at" "$end")
            report "$name, F" "$f_at" "$(first_seconds "$f_at" "$end" 3)"
            break
        fi
        echo "   (no sound yet after F press $try)"
    done
    kh_screenshot "$out/$name.png"
    kh_expect_eq "$name: the chest sound after F" yes "$([ -n "$SOUND" ] && echo yes || echo no)"
}

# F until the chest opens (the loot window changes the view); for a silent run.
chest_opens() {
    local name=$1 try opened=no
    kh_screenshot "$work/before_f.png"
    for try in 1 2 3 4 5; do
        kh_hold f 3
        kh_screenshot "$out/$name.png"
        if [ "$(changed "$work/before_f.png" "$out/$name.png")" -ge 5 ]; then opened=yes; break; fi
    done
    kh_expect_eq "$name: F opens the chest" yes "$opened"
}

end_run() {
    local audit
    kh_key Escape
    kh_close
    kh_expect_eq "$1: exit code after Alt+F4" 0 "$KH_EXIT"
    # Builds with the shutdown audit: whichever engine played was given back whole.
    audit=$(grep -a 'left after shutdown' "$KH_RUN_DIR/game.stderr" | tr -d '\r')
    [ -z "$audit" ] || kh_expect_match "$1: the engine is given back at shutdown" ' XAudio2 0,' "$audit"
}

# SOUND against the reference: "yes" when length and level are within the tolerances.
like_reference() {
    awk -v l="${SOUND%% *}" -v r="${SOUND##* }" -v L="${REFERENCE%% *}" -v R="${REFERENCE##* }" \
        -v dl="$kLengthToleranceMs" -v dr="$kLevelTolerance" 'BEGIN {
            ok = (l - L <= dl && L - l <= dl && R > 0 && (r - R) / R <= dr && (R - r) / R <= dr)
            print ok ? "yes" : sprintf("no (%d ms at %s against %d ms at %s)", l, r, L, R) }'
}

declare -A FIGURES=()

echo "-- 1. XAudio2 2.7 installed"
if start_run 1_xaudio2_7; then
    kh_expect_eq "1: the debug line" "audio: XAudio2 2.7 plays" "$LINE"
    chest_sound 1_xaudio2_7
    REFERENCE=$SOUND
    FIGURES[2.7]=$SOUND
    end_run 1
fi
[ -n "${REFERENCE:-}" ] || { kh_expect_eq "a reference sound from 2.7" yes no; kh_finish; exit 1; }

echo "-- 2. 2.7's class deleted (${class_keys[*]})"
for key in "${class_keys[@]}"; do
    in_prefix delete "$key" /f
    kh_expect_eq "the class is gone: $key" 1 "$(in_prefix query "$key"; echo $?)"
done
if start_run 2_xaudio2_9; then
    kh_expect_match "2: the debug line names 2.9 and why not 2.7" \
        '^audio: XAudio2 2\.9 plays \(XAudio2 2\.7: not installed, class not registered, 0x80040154\)$' "$LINE"
    chest_sound 2_xaudio2_9
    FIGURES[2.9]=$SOUND
    kh_expect_eq "2: the sound matches 2.7's" yes "$(like_reference)"
    end_run 2
fi

echo "-- 3. xaudio2_9.dll disabled as well"
in_prefix add 'HKCU\Software\Wine\DllOverrides' /v xaudio2_9 /d '' /f
if start_run 3_xaudio2_8; then
    kh_expect_match "3: the debug line names 2.8 and why not 2.7 or 2.9" \
        '^audio: XAudio2 2\.8 plays \(XAudio2 2\.7: not installed, [^;]*; XAudio2 2\.9: .*xaudio2_9\.dll cannot be loaded' "$LINE"
    chest_sound 3_xaudio2_8
    FIGURES[2.8]=$SOUND
    kh_expect_eq "3: the sound matches 2.7's" yes "$(like_reference)"
    end_run 3
fi
in_prefix delete 'HKCU\Software\Wine\DllOverrides' /v xaudio2_9 /f

# Windows loads a DLL asked for by its bare name from the exe's folder first; Wine prefers its own
# xaudio2_9 there unless told otherwise (without this a bare-name load of the planted DLL below
# would quietly get Wine's, and run 5 could not fail). The system folder's DLL is still Wine's.
in_prefix add 'HKCU\Software\Wine\DllOverrides' /v xaudio2_9 /d native,builtin /f

echo "-- 4. garbage bytes named xaudio2_9.dll beside the exe"
printf 'MZ this is not the engine\n' >"$KH_RUN_DIR/xaudio2_9.dll"
if start_run 4_garbage_beside; then
    kh_expect_match "4: the system's 2.9 plays" '^audio: XAudio2 2\.9 plays \(' "$LINE"
    chest_sound 4_garbage_beside
    end_run 4
fi

echo "-- 5. a DLL that ends its process, named xaudio2_9.dll, beside the exe"
cp "$exit_dll" "$KH_RUN_DIR/xaudio2_9.dll"
if start_run 5_exit_dll_beside; then
    kh_expect_match "5: the system's 2.9 plays" '^audio: XAudio2 2\.9 plays \(' "$LINE"
    chest_sound 5_exit_dll_beside
    end_run 5
fi
rm -f "$KH_RUN_DIR/xaudio2_9.dll"
in_prefix delete 'HKCU\Software\Wine\DllOverrides' /v xaudio2_9 /f

echo "-- 6. no audio device, 2.7 missing"
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf
if start_run 6_no_device; then
    kh_expect_match "6: the debug line says there is no device" \
        '^audio: silent: XAudio2 2\.9 finds no audio device, no default audio output, 0x[0-9A-F]{8} \(XAudio2 2\.7: ' \
        "$LINE"
    chest_opens 6_no_device
    kh_expect_eq "6: nothing was captured" no "$([ -s "$capture" ] && echo yes || echo no)"
    end_run 6
fi
export ALSA_CONFIG_PATH=$alsa_with_capture

echo "-- the chest sound per engine (length from the first to the last 10 ms slice above $kQuiet, RMS over it)"
for version in 2.7 2.9 2.8; do
    figures=${FIGURES[$version]:-}
    if [ -n "$figures" ]; then
        echo "   XAudio2 $version: ${figures%% *} ms, RMS ${figures##* }"
    else
        echo "   XAudio2 $version: no sound"
    fi
done
echo "   no device: silent (${LINE:-no debug line})"
[ "$KH_FAILURES" -eq 0 ] && rm -rf "$work"
[ "$KH_FAILURES" -eq 0 ] && rm -f "$capture"
kh_finish
