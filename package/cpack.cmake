# CPack's settings for the Debian package `orvel` (cpack -G DEB, as scripts/package runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvel)
set(CPACK_PACKAGE_VENDOR "The Orvel developers")
set(CPACK_PACKAGE_CONTACT "The Orvel developers <dev@orvel.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "amounts of money in words for LibreOffice Writer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Orvel writes an amount of money given in figures as English words into a\n\
document, the way a cheque, voucher or invoice needs it: Indian numbering\n\
(crore, lakh) or international numbering, a unit text in front, a unit text\n\
for the hundredths, a closing Only, in the letter case the document asks\n\
for. The package registers its components for the whole machine, installs\n\
its office extension for every user and its template into the office's\n\
startup folder; the command orvel works on documents and at the terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libreoffice-writer")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/package/postinst;${CMAKE_SOURCE_DIR}/package/prerm;${CMAKE_SOURCE_DIR}/package/postrm")
set(CPACK_STRIP_FILES TRUE)
include(CPack)
