# A quick local Debian package: `cpack -G DEB` in the build folder packs what `cmake --install` installs,
# below /usr, with the runtime dependencies worked out by dpkg-shlibdeps.
# The package for the archive is built from debian/ with dpkg-buildpackage (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrow)
set(CPACK_PACKAGE_VENDOR "The Veltrow developers")
set(CPACK_PACKAGE_CONTACT "The Veltrow developers <developers@veltrow.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watch the Bluetooth scoring keypads of a judging session")
# CPack puts the summary first and indents this text as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION
    "Veltrow samples up to six Bluetooth keypads every three seconds for their
connection state and signal strength, raises an incident for every drop, return
and burst of 2.4 GHz Wi-Fi noise, and writes each sample and incident to a
session CSV file. It assigns keypads by a key press, compares marked positions,
graphs live and recorded sessions and surveys the radio surroundings.

The package holds the desktop application, the veltrow-cli command and a udev
rule that lets the logged-in user read the key presses of Bluetooth keypads.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://veltrow.org/")
set(CPACK_STRIP_FILES ON)
# The maintainer scripts of debian/ under the names CPack wants.
configure_file(${PROJECT_SOURCE_DIR}/debian/veltrow.postinst package/postinst COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/debian/veltrow.postrm package/postrm COPYONLY)
# Reload udev after installing and removing, so the keypad rule takes effect without a reboot.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_BINARY_DIR}/package/postinst ${CMAKE_CURRENT_BINARY_DIR}/package/postrm)
include(CPack)
