#!/usr/bin/env bash
# The chest sound as a player hears it: Kestrane.exe under Wine on its own Xvfb, with Wine's ALSA
# driver playing into a capture file instead of a sound card (an ALSA "file" device over a "null"
# one, converted to 16-bit stereo at 48000 Hz). The player is put beside the chest with the
# console, then F opens the chest: the capture must get the chest sound's energy. Escape closes
# the chest: it must sound again. Then E opens the inventory and Escape closes it: nothing may
# sound. Each step is measured from where the capture stood when the key went down, so the check
# does not depend on how fast this machine runs the game. The RMS of every 100 ms window is
# printed for each step. A second run with chest_open.wav cut off (its data chunk running past
# the end of the file) opens and closes the chest in silence and quits normally.
# Usage: chest_sound_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/chest_capture.sh"
cc_setup "$work" "$out/capture.raw" || exit 1
rm -f "$capture"

kh_start_display 1280 800 || exit 1
bits=$(kw_pe_bits "$exe") || { echo "FAIL: $exe is not a Windows executable"; exit 1; }
cc_alsa_driver "$bits"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 log=1)
kh_layout "$work/game" "$exe" "$settings"
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
kh_mouse_move 640 400

echo "-- start-up: the audio device opens"
kh_wait_for 60 test -s "$capture"
kh_expect_eq "the capture device was opened" yes "$( [ -s "$capture" ] && echo yes || echo no)"
sleep 5
kh_expect_eq "start-up is silent" yes "$(wait_quiet && echo yes || echo no)"

echo "-- beside the chest (console \\x -3, \\z -5)"
beside_chest

echo "-- F opens the chest"
wait_quiet
f_at=$(capture_bytes)
# F is read once a frame, and a frame can take a second on a busy machine: F is held over
# several frames, and pressed again until the chest answers.
heard=no
for try in 1 2 3 4 5; do
    kh_hold f 3
    if wait_loud "$f_at" 10; then heard=yes; break; fi
    echo "   (no sound yet after F press $try)"
done
kh_expect_eq "the chest sound after F" yes "$heard"
kh_screenshot "$out/1_chest_open.png"
wait_quiet

echo "-- Escape closes it"
esc_at=$(capture_bytes)
kh_key Escape
kh_expect_eq "the chest sound after Escape" yes "$(wait_loud "$esc_at" 30 && echo yes || echo no)"
wait_quiet

echo "-- E opens the inventory, Escape closes it"
kh_screenshot "$work/before_e.png"
e_at=$(capture_bytes)
opened=no
for try in 1 2 3 4 5; do
    kh_hold e 3
    sleep 2
    kh_screenshot "$out/2_inventory.png"
    if [ "$(changed "$work/before_e.png" "$out/2_inventory.png")" -ge 5 ]; then opened=yes; break; fi
done
kh_expect_eq "E opened the inventory" yes "$opened"
kh_key Escape
sleep 8
e_end=$(capture_bytes)
e_loudest=$(windows_rms "$e_at" "$e_end" | loudest)
kh_expect_eq "no sound for E then Escape (loudest window ${e_loudest:-none})" yes \
    "$(at_least "$e_loudest" "$kQuiet" && echo no || echo yes)"

echo "-- the capture: 100 ms windows from each key press on (the first 6 s)"
report "F" "$f_at" "$(first_seconds "$f_at" "$esc_at" 6)"
report "Escape" "$esc_at" "$(first_seconds "$esc_at" "$e_at" 6)"
report "E, then Escape" "$e_at" "$(first_seconds "$e_at" "$e_end" 6)"

kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
kh_expect_eq "the debug line names the engine" "audio: XAudio2 2.7 plays" \
    "$(grep -a '^audio: ' "$KH_RUN_DIR/game.stderr" | tr -d '\r')"
kh_expect_eq "start-up log ends with sounds" sounds "$(sed -n '11p' "$KH_RUN_DIR/log.txt" | tr -d '\r')"

echo "-- a cut-off chest_open.wav (its data chunk runs past the end): the chest opens in silence"
head -c 2000 "$KH_ROOT/assets/Sounds/chest_open.wav" >"$KH_RUN_DIR/Sounds/chest_open.wav"
rm -f "$capture"
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
kh_mouse_move 640 400
kh_wait_for 60 test -s "$capture"
sleep 5
beside_chest
wait_quiet
kh_screenshot "$work/before_f.png"
b_at=$(capture_bytes)
opened=no
for try in 1 2 3 4 5; do
    kh_hold f 3
    sleep 2
    kh_screenshot "$out/3_silent_chest_open.png"
    if [ "$(changed "$work/before_f.png" "$out/3_silent_chest_open.png")" -ge 5 ]; then opened=yes; break; fi
done
kh_expect_eq "F still opens the chest" yes "$opened"
kh_key Escape
sleep 8
b_end=$(capture_bytes)
b_loudest=$(windows_rms "$b_at" "$b_end" | loudest)
kh_expect_eq "no sound for F and Escape (loudest window ${b_loudest:-none})" yes \
    "$(at_least "$b_loudest" "$kQuiet" && echo no || echo yes)"
kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
# The capture grows by 192 kB a second; it is kept only when something failed.
[ "$KH_FAILURES" -eq 0 ] && rm -f "$capture"
kh_finish
