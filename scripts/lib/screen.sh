# Where the window tests find things on the main window at its normal size (the 1.25 layout):
# sourced beside xserver.sh. On a desktop scaled N times every figure is about N times as large.
window_width=657
window_height=464
start_button=(602 82)   # Başlat
pause_button=(602 162)  # Beklet
exit_button=(602 246)   # Çıkış

# Prints "X Y" of a point on the main window on a desktop scaled by QUARTERS / 4 (6 at
# 1.5x): scaled QUARTERS X Y. Within a pixel or two of where the scaled window has it.
scaled() {
  echo "$(($2 * $1 / 4)) $(($3 * $1 / 4))"
}
