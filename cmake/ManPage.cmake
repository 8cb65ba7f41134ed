# The manual page from docs/vorlapine.6.in, compressed as Debian wants man pages (gzip -9n: no
# name or time stamp inside, so the same page gives the same bytes). It names the folder of the
# licences, VORLAPINE_DOCDIR, as roff text: one quoted argument with \ " and - escaped, its
# blanks unbreakable and never widened (\ ) and no hyphenation (\%), so that the folder shows
# as it is at any width. Made for the configured prefix by the build and for the prefix
# installed into by the install:
#   cmake -DPAGE_IN=... -DPAGE=....6.gz -DGZIP=... -DVORLAPINE_DOCDIR=... -DVORLAPINE_VERSION=...
#         -DVORLAPINE_RELEASE_DATE=... -P ManPage.cmake
set(VORLAPINE_MAN_DOCDIR "${VORLAPINE_DOCDIR}")
string(REPLACE "\\" "\\e" VORLAPINE_MAN_DOCDIR "${VORLAPINE_MAN_DOCDIR}")
string(REPLACE "\"" "\"\"" VORLAPINE_MAN_DOCDIR "${VORLAPINE_MAN_DOCDIR}")
string(REPLACE "-" "\\-" VORLAPINE_MAN_DOCDIR "${VORLAPINE_MAN_DOCDIR}")
string(REPLACE " " "\\ " VORLAPINE_MAN_DOCDIR "${VORLAPINE_MAN_DOCDIR}")
set(VORLAPINE_MAN_DOCDIR "\\%${VORLAPINE_MAN_DOCDIR}")
string(REGEX REPLACE "\\.6\\.gz$" ".6" _page_text "${PAGE}")
configure_file("${PAGE_IN}" "${_page_text}" @ONLY)
execute_process(COMMAND "${GZIP}" -9nc "${_page_text}" OUTPUT_FILE "${PAGE}" COMMAND_ERROR_IS_FATAL ANY)
