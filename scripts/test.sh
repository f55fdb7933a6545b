#!/usr/bin/env bash
# Installs, builds, and runs every test; then builds the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own (build-asan) and runs it, failing on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-asan --parallel "$(nproc)"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# intercept_tls_get_addr=0: the runtime does not track the thread-local blocks of libraries loaded at
# run time. On a minimal Debian 12 it recorded a nonsense range for one such block of the main
# thread, and the leak check at exit crashed reading it ("Tracer caught signal 11"), after a test
# had passed. The leak check itself stays on: a leak still fails its test.
asan_common="halt_on_error=1:intercept_tls_get_addr=0"
# These tests end the program from inside a click or a close event: the program's end, which a
# test stands in for with an exception, leaves Qt's event objects of that dispatch behind. They
# run without leak reports; every other report still fails them.
ends_in_an_event='LoginTest.SairAndTheCloseBoxEndTheProgramWithoutAMessage|JanelaPrincipalTest.TheCloseBoxWarnsWithMessage34AndEndsTheProgram|JanelaPrincipalTest.SairOpensTheExitScreenWhichReturnsOrEndsWithoutMessage34'
cd build-asan
ASAN_OPTIONS="$asan_common:detect_leaks=1" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -E "^($ends_in_an_event)\$"
ASAN_OPTIONS="$asan_common:detect_leaks=0" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -R "^($ends_in_an_event)\$"
