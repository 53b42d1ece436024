# The loot window's places on the 1280x800 screen the scripted players use, computed from its
# layout record (items/loot_layout.h) by tests/items/loot_points_test.cpp, which fails when this
# file and the record differ: change the record, not this file. Points are "x y" at a
# widget's middle; regions are ImageMagick geometry, WxH+X+Y from the top-left corner.
LOOT_LEFT_X=280      # the player's panel's left edge
LOOT_RIGHT_X=660     # the chest's panel's left edge
LOOT_TOP=200         # both panels' top edge
LOOT_LEFT_BOTTOM=700 # their bottom edges
LOOT_RIGHT_BOTTOM=640
LOOT_ROW_H=20
LOOT_LEFT_STRIP_X=601 # the player's scroll strip
LOOT_SLIDER_X=610    # its middle
LOOT_LEFT_UP="610 211"
LOOT_LEFT_DOWN="610 689"
LOOT_RIGHT_UP="990 211"
LOOT_RIGHT_DOWN="990 629"
LOOT_LOOT_ALL="683 677"
LOOT_STORE_ALL="718 677"
# The row buttons on the first row; each further row is LOOT_ROW_H lower.
LOOT_STORE_ROW0="558 208"
LOOT_ABANDON_ROW0="578 208"
LOOT_LOOT_ROW0="960 208"
LOOT_LEFT_ROWS=320x500+280+200
LOOT_LEFT_ROW0=320x20+280+200
LOOT_RIGHT_ROWS=320x440+660+200
LOOT_RIGHT_ROW0=320x20+660+200
LOOT_LEFT_STRIP=19x500+601+200
LOOT_SLIDER_TOP=19x25+601+222     # the player's slider at either end of its travel
LOOT_SLIDER_BOTTOM=19x25+601+653
