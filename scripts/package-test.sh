#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt-get as a user would, runs the
# installed program from PATH and removes the package again. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh dpkg-dev file
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if dpkg-query -W -f='${Status}' zozide-settings 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-test.sh: zozide-settings is already installed; remove it first" >&2
  exit 1
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOZIDE_BUILD_TESTS=OFF \
  -DZOZIDE_WERROR=ON \
  "${launcher[@]}"
cmake --build build-package -j "$(nproc)"
rm -f build-package/zozide-settings_*.deb
(cd build-package && cpack -G DEB)
deb="$(ls "$PWD"/build-package/zozide-settings_*.deb)"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

remove() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq zozide-settings; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb"

program="$(command -v zozide-settings)"
echo "installed: $program"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb zozide-settings --version)"
echo "$version"
[ "$version" = "zozide-settings 1.21" ]
command -v zozide-sim >/dev/null
test -s /usr/share/zozide-settings/translations/language_ru.qm
test -s /usr/share/applications/org.zozide.ZozideSettings.desktop
test -s /usr/share/metainfo/org.zozide.ZozideSettings.metainfo.xml
test -s /usr/share/icons/hicolor/scalable/apps/zozide-settings.svg
echo "package-test.sh: the package installs and runs"
