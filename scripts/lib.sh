# Shared by the README's commands.

packages=(cmake g++ ninja-build pkg-config libncurses-dev libzip-dev zlib1g-dev googletest
          libgtest-dev libgmock-dev libbenchmark-dev zip unzip tmux locales
          clang-format git)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# configure_and_build DIR BUILD_TYPE [cmake arguments...]
configure_and_build() {
  local dir=$1 type=$2; shift 2
  echo "== building $dir ($type)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Fails, naming the files, when a source file differs from .clang-format's style.
check_format() {
  echo "== format check"
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
