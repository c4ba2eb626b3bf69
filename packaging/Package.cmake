# The Debian package a school installs: `scripts/vellumkit.sh package`, or cpack -G DEB
# in the build folder once the program is built.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumkit)
set(CPACK_PACKAGE_VENDOR "Vellumkit")
set(CPACK_PACKAGE_CONTACT "Vellumkit developers <vellumkit@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graduation certificates for high-school classes")
# The long description alone, one string: CPack puts the summary above it and indents
# each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vellumkit is a tool for class teachers. From a roster workbook\n\
(毕业证数据.xls) and a certificate template (毕业证.dot, text boxes holding\n\
placeholders such as 《姓名》) it prepares the roster and mail-merges one\n\
certificate document per ticked class (01.doc, 02.doc, ...), to be printed\n\
onto pre-printed certificate forms. It works with LibreOffice Calc and\n\
Writer, which it runs hidden. vellumkit-batch does the same from the\n\
command line without a display, checks rosters before printing, and\n\
exports PDFs and previews.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/vellumkit/vellumkit")
# The full office, not the -nogui variants: those cannot load some Word files hidden.
# The office's own libraries come with it and are found where it is installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n, libchm1, libpugixml1v5, libpoppler-cpp0v5 (>= 22.12), zlib1g, libfontconfig1, libreoffice-calc, libreoffice-writer, fonts-noto-cjk, fonts-noto-cjk-extra, fonts-arphic-gkai00mp, fonts-arphic-ukai, fonts-arphic-gbsn00lp, fonts-arphic-uming, fonts-wqy-microhei, fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
