#!/usr/bin/env bash
# Installs, builds, and starts Quiribo from its ready program folder (build/programa).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/programa/Quiribo "$@"
