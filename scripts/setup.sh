# Shared by the scripts: installs what the build needs and configures a build tree.
# Sourced, not run.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build and the tests need.
# qt6-translations-l10n: Qt's own texts in the shipped languages.
PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core qt6-translations-l10n)
# What the Windows side needs on this machine: the cross compiler (POSIX threads
# variant), Wine, the tools that fetch and pack Qt's sources,
# and NSIS and unzip for the packages.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev zstd nsis unzip)

install_dependencies() {
    local missing=()
    for package in "${PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    # Waits for another apt-get (another script, the package test) to finish.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}

# configure_preset PRESET [cmake options...]: configures the build tree of a
# preset of CMakePresets.json (its binaryDir).
configure_preset() {
    local preset=$1
    shift
    cmake -S "$ROOT" --preset "$preset" "$@"
}
