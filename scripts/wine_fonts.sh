# Sourced by scripts/run_park.sh and tests/e2e/lib.sh: gives the Wine prefix in WINEPREFIX the
# Chinese font that the park's windows are laid out for. A Chinese Windows draws 宋体 for the
# park's GB2312 fonts; AR PL SungtiL GB (fonts-arphic-gbsn00lp) is a Song face with the same
# metrics (no internal leading), so wrapped lines fill the labels as they do there.
PARK_WINE_FONT="AR PL SungtiL GB"

# park_wine_fonts WINE: writes the font replacements into the prefix's registry.
park_wine_fonts() {
  local wine=$1 name
  if ! fc-list "$PARK_WINE_FONT" family | grep -q .; then
    echo "font $PARK_WINE_FONT missing: run scripts/setup.sh" >&2
    return 1
  fi
  # A request without a face name goes to Wine's default sans families first (Arial, Liberation
  # Sans, Bitstream Vera Sans, in that order; the first with the character set wins). The last is
  # not installed here, so replacing it makes the Song face the default for GB2312.
  for name in 宋体 SimSun "Bitstream Vera Sans"; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /t REG_SZ /d "$PARK_WINE_FONT" /f \
      >/dev/null 2>&1 || return 1
  done
}
