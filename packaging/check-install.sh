#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the installed tree: every file in its
# place, desktop-file-validate and appstreamcli validate pass (when the tools are there), and
# the installed program answers --version without a display.
#   check-install.sh <build folder> <application id>
set -euo pipefail
build="$1"
app_id="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/zozide-settings bin/zozide-sim \
            share/zozide-settings/translations/language_ru.qm \
            "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
            share/icons/hicolor/scalable/apps/zozide-settings.svg \
            share/icons/hicolor/16x16/apps/zozide-settings.png \
            share/icons/hicolor/48x48/apps/zozide-settings.png \
            share/icons/hicolor/256x256/apps/zozide-settings.png; do
  if [ ! -s "$prefix/$file" ]; then
    echo "missing after install: $file" >&2
    status=1
  fi
done

checked=0
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || status=1
  checked=$((checked + 1))
else
  echo "desktop-file-validate not installed: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || status=1
  checked=$((checked + 1))
else
  echo "appstreamcli not installed: metainfo not validated"
fi

version="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/zozide-settings" --version)"
if [ "$version" != "zozide-settings 1.21" ]; then
  echo "installed program answers '$version' to --version" >&2
  status=1
fi

if [ "$status" -eq 0 ] && [ "$checked" -lt 2 ]; then
  exit 77 # the files are fine, but a validator was missing: skipped, not passed
fi
exit "$status"
