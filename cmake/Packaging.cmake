# Installing Quenvara for a desktop, and its Debian package:
#   cmake --install <build> --prefix /usr           (or DESTDIR=... for staging)
#   cpack --config <build>/CPackConfig.cmake -G DEB (quenvara_<version>_<arch>.deb)
# The program goes to bin/; the launcher, icon, AppStream description, manual
# page, copyright file and changelog to share/ (packaging/CMakeLists.txt).
# Included from the top-level CMakeLists.txt once the program's target exists.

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

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
# The long description, below the summary line, in lines of at most 80
# characters as Debian asks.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quenvara asks how many nine-digit primes use each of the digits 1 to 9
once, and in how many ways the nine digits can be cut into sets of primes,
and answers both by exhaustive search, per partition of 9. A click on a
partition lists up to 100 of its prime sets.")
# The libraries the program links (Qt, the C++ runtime) come from
# dpkg-shlibdeps; the window's text is laid out for Arial's metrics. The
# credit strip opens its page through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
