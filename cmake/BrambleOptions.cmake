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

if(BRAMBLE_INSTALLED_LAYOUT)
  set(BRAMBLE_DEFAULT_SETTINGS_PATH "/etc/bramble-sweeper/settings.conf")
else()
  set(BRAMBLE_DEFAULT_SETTINGS_PATH "${CMAKE_BINARY_DIR}/settings.conf")
endif()
