#!/usr/bin/env bash
# The Windows installation's gathering of DLLs (packaging/windlls.cmake) on small MinGW stand-ins
# for the real chain: a program importing QtKeychain, the QPSQL plug-in importing libpq, libpq its
# TLS library, each in a folder of its own. Exit 77 (skipped) without MinGW.
#   windlls.sh <source folder> <work folder>
set -uo pipefail
src=$1
work=$2
cc=$(command -v x86_64-w64-mingw32-gcc || true)
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ -z "$cc" ] || [ -z "$objdump" ]; then
  echo "SKIPPED: needs gcc-mingw-w64-x86-64 (tools/deps.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"/{keychain,pq,c}
cd "$work" || exit 1

symbol() { local name=${1##*/}; name=${name%.dll}; echo "${name//[-.]/_}"; }
dll() { # folder/name.dll [the DLL it calls]
  local body="return 1;"
  [ -n "${2:-}" ] && body="int $(symbol "$2")(void); return $(symbol "$2")();"
  echo "__declspec(dllexport) int $(symbol "$1")(void) { $body }" >"c/$(symbol "$1").c"
  "$cc" -shared -o "$1" "c/$(symbol "$1").c" ${2:+"$2"} || exit 1
}
dll keychain/qt6keychain.dll
dll pq/libssl-3-x64.dll
dll pq/libpq.dll pq/libssl-3-x64.dll

gather() { # case: dll folders, files required
  rm -rf bin && mkdir -p bin/sqldrivers
  echo "int qt6keychain(void); int main(void) { return !qt6keychain(); }" >c/m712.c
  "$cc" -o bin/M712.exe c/m712.c keychain/qt6keychain.dll || exit 1
  dll bin/sqldrivers/qsqlpsql.dll pq/libpq.dll
  cmake -DM712_BIN="$work/bin" -DM712_DLL_DIRS="$1" -DM712_OBJDUMP="$objdump" -DM712_REQUIRED="$2" \
    -P "$src/packaging/windlls.cmake" >log 2>&1
}

rc=0
expect() { # what, wanted outcome (0 or 1), got
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1"; cat log; rc=1; fi
}

gather "$work/keychain;$work/pq" "sqldrivers/qsqlpsql.dll;libpq.dll;qt6keychain.dll"
expect "every DLL found is brought beside the programs" 0 $?
for f in qt6keychain.dll libpq.dll libssl-3-x64.dll; do
  [ -f "bin/$f" ] && echo "ok: bin/$f" || { echo "FAILED: bin/$f missing"; rc=1; }
done
if ls bin | grep -qi -e kernel32 -e msvcrt; then echo "FAILED: a system DLL copied"; rc=1; fi

gather "$work/keychain" "sqldrivers/qsqlpsql.dll;libpq.dll"
expect "a DLL not found stops the installation" 1 "$(( $? != 0 ))"
grep -q "lack.*libpq.dll" log && echo "ok: names libpq.dll" || { echo "FAILED: message"; cat log; rc=1; }

gather "$work/keychain;$work/pq" "sqldrivers/qsqlodbc.dll"
expect "a required file missing stops the installation" 1 "$(( $? != 0 ))"
grep -q "lacks sqldrivers/qsqlodbc.dll" log && echo "ok: names it" || { echo "FAILED: message"; cat log; rc=1; }
exit $rc
