# Where the window tests find things on the main window at its normal size (the 1.25 layout):
# sourced beside xserver.sh. At a zoom of N every figure is N times as large.
window_width=657
window_height=464
start_button=(602 82)   # Başlat
pause_button=(602 162)  # Beklet
exit_button=(602 246)   # Çıkış

# Prints "X Y" of a point on the main window drawn at a whole zoom factor: zoomed ZOOM X Y
zoomed() {
  echo "$(($1 * $2)) $(($1 * $3))"
}
