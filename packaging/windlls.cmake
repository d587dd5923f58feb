# Brings beside the Windows programs every DLL that they and Qt's plug-ins load and windeployqt
# leaves out: QtKeychain (the password in the credential store), the PostgreSQL client library the
# QPSQL driver loads with its TLS libraries, the compiler's runtime. Windows' own DLLs stay Windows'.
# Run at install time after windeployqt, or with -P:
#   M712_BIN       the installed bin folder (programs, Qt's DLLs, plugin folders)
#   M712_DLL_DIRS  where the other DLLs are found (Qt's bin, QtKeychain's, PostgreSQL's bin)
#   M712_OBJDUMP   MinGW's objdump, to read the imports (empty: CMake's own choice, dumpbin for MSVC)
#   M712_REQUIRED  file names (relative to M712_BIN) an installation cannot work without
cmake_minimum_required(VERSION 3.21)

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
if(M712_OBJDUMP)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${M712_OBJDUMP})
endif()

file(GLOB m712_programs "${M712_BIN}/*.exe")
file(GLOB_RECURSE m712_libraries "${M712_BIN}/*.dll")
# Part of every Windows installation, never shipped (the API sets resolve inside the system).
set(m712_system_dlls "^api-ms-" "^ext-ms-"
  "^(kernel32|kernelbase|ntdll|user32|gdi32|gdiplus|shell32|shlwapi|ole32|oleaut32|advapi32|comdlg32)\\.dll$"
  "^(comctl32|ws2_32|wsock32|msvcrt|ucrtbase|vcruntime140.*|msvcp140.*|winmm|imm32|dwmapi|uxtheme)\\.dll$"
  "^(version|crypt32|secur32|bcrypt|ncrypt|netapi32|userenv|mpr|setupapi|wtsapi32|iphlpapi|dnsapi)\\.dll$"
  "^(rpcrt4|wldap32|shcore|normaliz|credui|dwrite|d2d1|d3d9|d3d11|d3d12|dxgi|opengl32|dcomp|authz)\\.dll$"
  "^(winspool\\.drv|cfgmgr32\\.dll|propsys\\.dll|oleacc\\.dll|hid\\.dll|wininet\\.dll|winhttp\\.dll)$")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${m712_programs}
  LIBRARIES ${m712_libraries}
  DIRECTORIES ${M712_BIN} ${M712_DLL_DIRS}
  PRE_EXCLUDE_REGEXES ${m712_system_dlls}
  POST_EXCLUDE_REGEXES "[/\\\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\\\]"
  RESOLVED_DEPENDENCIES_VAR m712_found
  UNRESOLVED_DEPENDENCIES_VAR m712_missing)
if(m712_missing)
  list(JOIN m712_missing ", " m712_missing)
  message(FATAL_ERROR "The installation would lack ${m712_missing}: name the folders that hold them "
                      "in M712_WINDOWS_DLL_DIRS (for libpq.dll PostgreSQL's bin folder)")
endif()

file(REAL_PATH "${M712_BIN}" m712_bin_real)
foreach(dll IN LISTS m712_found)
  get_filename_component(dir "${dll}" DIRECTORY)
  file(REAL_PATH "${dir}" dir)
  if(NOT dir STREQUAL m712_bin_real)
    file(COPY "${dll}" DESTINATION "${M712_BIN}")
    message(STATUS "Beside the programs: ${dll}")
  endif()
endforeach()

foreach(file IN LISTS M712_REQUIRED)
  if(NOT EXISTS "${M712_BIN}/${file}")
    message(FATAL_ERROR "The installation lacks ${file}, without which it cannot work: "
                        "the Qt kit or M712_WINDOWS_DLL_DIRS must provide it")
  endif()
endforeach()
