#!/bin/sh
# Installs the Debian packages that building, running and testing Kalmoria need,
# only those that are missing.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config
qt6-base-dev qt6-base-dev-tools libgl-dev
libfontconfig-dev libfreetype-dev libharfbuzz-dev libicu-dev libcanberra-dev libasound2-dev
libbenchmark-dev
clang libclang-rt-14-dev
fonts-ipafont-gothic fonts-noto-cjk sound-theme-freedesktop desktop-file-utils
xvfb xauth x11-utils python3 python3-xlib libxcb-xtest0-dev libxcb-damage0-dev
dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 procps
dpkg-dev file lintian appstream weston qt6-wayland
ibus ibus-anthy dconf-service dconf-gsettings-backend libglib2.0-bin
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
