# Installing Quenvara for a desktop, and its Debian packages:
#   cmake --install <build> --prefix /usr           (or DESTDIR=... for staging)
#   cpack --config <build>/CPackConfig.cmake -G DEB
# The program goes to bin/; the launcher, icon, AppStream description, manual
# page, copyright file and changelog to share/ (packaging/CMakeLists.txt):
# the install component Runtime, packaged as quenvara_<version>_<arch>.deb.
# The engines' headers, static libraries and CMake package are the component
# Development (cmake/QuenvaraInstall.cmake), packaged as
# quenvara-dev_<version>_<arch>.deb. A plain install installs both. A build
# without the program (QUENVARA_BUILD_APP=OFF, the package-engines preset)
# makes quenvara-dev alone, without Qt.
# Included from the top-level CMakeLists.txt once the targets exist.

# The application id names the launcher, the icon and the AppStream file. The
# home page and the contact address are placeholders until the project has a
# public home.
set(QUENVARA_APP_ID "net.quenvara.Quenvara")
set(QUENVARA_HOMEPAGE "https://quenvara.example.org/")

set(CPACK_PACKAGE_NAME "quenvara")
set(CPACK_PACKAGE_VENDOR "The Quenvara developers")
set(CPACK_PACKAGE_CONTACT "The Quenvara developers <developers@quenvara.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUENVARA_HOMEPAGE}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

add_subdirectory(packaging)

# One Debian package per install component, each named by Debian's rule
# <name>_<version>_<architecture>.deb.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL)
if(QUENVARA_BUILD_APP)
  list(APPEND CPACK_COMPONENTS_ALL Runtime)
endif()
if(QUENVARA_INSTALL)
  list(APPEND CPACK_COMPONENTS_ALL Development)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack puts the common summary in front of every package's description; each
# package's description below begins with a summary of its own instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")

# The program. The long description, below the summary line, is in lines of
# at most 80 characters as Debian asks.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "quenvara")
set(CPACK_DEBIAN_RUNTIME_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "${PROJECT_DESCRIPTION}
Quenvara asks how many nine-digit primes use each of the digits 1 to 9
once, and in how many ways the nine digits can be cut into sets of primes,
and answers both by exhaustive search, per partition of 9. A click on a
partition lists up to 100 of its prime sets.")
# The libraries the program links (Qt, the C++ runtime) come from
# dpkg-shlibdeps; the window's text is laid out for Arial's metrics. The
# credit strip opens its page through xdg-open.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-liberation")
# qt6-wayland: the window opens natively in a Wayland session.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")

# The engines for other programs: static libraries, so nothing is needed at
# run time, and the headers use the C++ standard library alone. No Depends.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "quenvara-dev")
set(CPACK_DEBIAN_DEVELOPMENT_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "Quenvara's engines for primes, selections and partitions in C++
The three engines of the Quenvara puzzle program as static C++ libraries,
with their headers, a CMake package, pkg-config files, their documentation
and examples: a prime table with a primality test
and a next-prime search over signed 64-bit integers; a stepper through the
combinations, arrangements, tuples and multisets of 1..N; and the generation
and counting of integer partitions. They need no Qt. A CMake project finds
them with find_package(Quenvara COMPONENTS primes selection partitions),
other builds with pkg-config (quenvara-primes, quenvara-selection,
quenvara-partitions, or quenvara for all three).")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)

include(CPack)
