# Shared by run.sh and test.sh: installs what the build needs, then builds.
# Debian 12; run as root, or as a user with sudo.

VELMORA_PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev libpulse-dev \
qt6-qpa-plugins libgif-dev libgtest-dev libbenchmark-dev fonts-noto-cjk \
qt6-translations-l10n poppler-utils ccache"
# The second compiler the core is built with by test.sh.
VELMORA_PACKAGES="$VELMORA_PACKAGES clang"

# What test.sh installs besides: the sound server the tests start privately,
# with a sink that plays to nothing and whose sound they record.
VELMORA_TEST_PACKAGES="pulseaudio pulseaudio-utils"

# velmora_install [more packages...]: installs those missing of the build's
# packages and the ones named.
velmora_install() {
    local missing=""
    for p in $VELMORA_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# A comma-decimal locale, so the tests can show numbers never follow the locale.
velmora_test_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE.utf8$' && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed" || {
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends locales
    }
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    $sudo locale-gen >/dev/null
}

# velmora_build DIR [cmake options...] [-- targets...]; all targets without "--".
velmora_build() {
    local dir="$1"; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
    cmake --build "$dir" -j"$(nproc)" ${targets[@]:+--target "${targets[@]}"}
}
