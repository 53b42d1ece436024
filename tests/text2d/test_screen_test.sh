#!/usr/bin/env bash
# The interface test screen under Wine on a 1280x800 Xvfb: it starts, draws, and a screenshot
# (kept in OUTDIR for a person to look at) shows the panels, rectangles, text and images where
# they were drawn; Alt+F4 closes it.
# Usage: test_screen_test.sh path/to/test_screen_win.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"

# The colour of one pixel as "r,g,b" (0-255).
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# Number of pixels of one colour in a region WxH+X+Y.
count() {
    convert "$1" -crop "$2" -fill black +opaque "$3" -fill white -opaque "$3" -format "%[fx:int(mean*w*h+0.5)]" info:
}

kh_start_display 1280 800 || exit 1
kh_layout "$work/screen" "$exe" -
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
# The first presented frame holds the whole screen; on a busy machine it may take many seconds.
shot="$shots/test_screen.png"
drawn() {
    kh_screenshot "$shot"
    [ "$(pixel "$shot" 640 297)" = "32,48,64" ] && [ "$(pixel "$shot" 700 65)" != "204,26,26" ]
}
kh_wait_for 90 drawn
kh_expect_eq "background between the sections" "32,48,64" "$(pixel "$shot" 640 297)"
kh_expect_eq "the Resume panel's fill" "0,61,245" "$(pixel "$shot" 670 470)"
kh_expect_eq "the filled rectangle" "230,153,26" "$(pixel "$shot" 670 330)"
kh_expect_eq "the 1-pixel frame's left edge is white" "255,255,255" "$(pixel "$shot" 850 360)"
text=$(count "$shot" 600x270+20+30 "rgb(255,255,128)")
kh_expect_eq "text drawn in the text section" yes "$([ "$text" -gt 500 ] && echo yes || echo "no ($text)")"
coin=$(pixel "$shot" 700 65)
kh_expect_eq "the coin covers its ground" yes "$([ "$coin" != "204,26,26" ] && echo yes || echo "no ($coin)")"
kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
kh_finish
