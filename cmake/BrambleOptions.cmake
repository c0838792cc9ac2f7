# Compiler settings every target of ours links: warnings, sanitizers, the settings path.
add_library(bramble_options INTERFACE)

target_compile_options(bramble_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wformat=2)

if(BRAMBLE_WERROR)
  target_compile_options(bramble_options INTERFACE -Werror)
endif()

if(BRAMBLE_SANITIZE)
  target_compile_options(bramble_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(bramble_options INTERFACE -fsanitize=address,undefined)
endif()

# Everything the fuzz targets link carries libFuzzer's coverage hooks and both sanitizers; the
# targets themselves link -fsanitize=fuzzer (fuzz/CMakeLists.txt).
if(BRAMBLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BRAMBLE_FUZZ needs clang (libFuzzer); configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(bramble_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(bramble_options INTERFACE -fsanitize=address,undefined)
endif()

# Where an installed system keeps its files (cmake/BramblePackaging.cmake installs there).
include(GNUInstallDirs)
set(BRAMBLE_SETTINGS_INSTALL_DIR "/etc/bramble-sweeper")
set(BRAMBLE_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/bramble-sweeper")

# A build that runs from its own folder keeps the data files beside the settings (scripts/run):
# no data folder of its own then.
if(BRAMBLE_INSTALLED_LAYOUT)
  set(BRAMBLE_DEFAULT_SETTINGS_PATH "${BRAMBLE_SETTINGS_INSTALL_DIR}/settings.conf")
  set(BRAMBLE_INSTALLED_DATA_FOLDER "${CMAKE_INSTALL_FULL_DATADIR}/bramble-sweeper/")
else()
  set(BRAMBLE_DEFAULT_SETTINGS_PATH "${CMAKE_BINARY_DIR}/settings.conf")
  set(BRAMBLE_INSTALLED_DATA_FOLDER "")
endif()
