#!/bin/sh
# Registers the test stand-in for the movie control in a Wine prefix.
#   register_fake_flash.sh <prefix> <fake_flash.dll>
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 <prefix> <fake_flash.dll>" >&2
  exit 2
fi
prefix=$1
dll=$2
[ -f "$dll" ] || { echo "no such file: $dll" >&2; exit 1; }
WINEPREFIX=$prefix
export WINEPREFIX
wine=/usr/lib/wine/wine64
# Wine maps the Unix root as drive Z:, so the DLL can stay where it was built.
windll=$("$wine" winepath -w "$(readlink -f "$dll")" 2>/dev/null | tr -d '\r')
clsid='{D27CDB6E-AE6D-11cf-96B8-444553540000}'
"$wine" reg add "HKCR\\CLSID\\$clsid" /ve /d "Fake movie control" /f >/dev/null
"$wine" reg add "HKCR\\CLSID\\$clsid\\InprocServer32" /ve /d "$windll" /f >/dev/null
"$wine" reg add "HKCR\\CLSID\\$clsid\\InprocServer32" /v ThreadingModel /d Apartment /f >/dev/null
printf 'registered %s\n' "$windll"
