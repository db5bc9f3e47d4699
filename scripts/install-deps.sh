#!/usr/bin/env bash
# Installs the Debian packages the project needs (from scripts/packages.txt,
# plus any list files given as arguments) and generates the comma locale the
# tests run under. As root it installs; otherwise it prints the command to run
# and stops.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wanted=()
for list in "$here/packages.txt" "$@"; do
  while read -r name; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    wanted+=("$name")
  done <"$list"
done

missing=()
for name in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$name")
done

need_locale=0
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' || need_locale=1

if ((${#missing[@]} == 0 && need_locale == 0)); then exit 0; fi

if [[ $(id -u) -ne 0 ]]; then
  if ((${#missing[@]})); then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
  fi
  if ((need_locale)); then
    echo "Missing the ru_RU.UTF-8 locale the tests use. Generate it with:"
    echo "  sudo sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen && sudo locale-gen"
  fi
  exit 1
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  grep -q 'ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ru_RU.UTF-8 UTF-8' >>/etc/locale.gen
  sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  locale-gen >/dev/null
fi
