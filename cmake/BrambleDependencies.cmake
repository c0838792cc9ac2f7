# Libraries come from Debian's packages (scripts/setup installs them); the build downloads nothing.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBCANBERRA REQUIRED IMPORTED_TARGET libcanberra)
pkg_check_modules(NLOHMANN_JSON REQUIRED IMPORTED_TARGET nlohmann_json)

if(BRAMBLE_BUILD_DESKTOP)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Network Svg Charts PrintSupport)
  if(BRAMBLE_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
  endif()
endif()

if(BRAMBLE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
