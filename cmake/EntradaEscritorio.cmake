# Run by `cmake --install`: writes the menu entry for the prefix being installed into and installs it. The
# entry names the program by its full path, so the menu starts it even where the prefix's bin/ is not on PATH.
# Set by the install step before this script: percibos_bindir, percibos_plantilla, percibos_generados (a folder of
# the build tree), percibos_destino.
include("${CMAKE_CURRENT_LIST_DIR}/CompruebaPrefijo.cmake")
# Written first in a folder of the build tree of its own for this destination: installs into two prefixes at once
# never copy each other's entry.
string(MD5 percibos_clave "$ENV{DESTDIR}${percibos_programa}")
set(percibos_generado "${percibos_generados}/${percibos_clave}/percibos.desktop")
configure_file("${percibos_plantilla}" "${percibos_generado}" @ONLY)
if(IS_ABSOLUTE "${percibos_destino}")
  set(percibos_carpeta "${percibos_destino}")
else()
  set(percibos_carpeta "${CMAKE_INSTALL_PREFIX}/${percibos_destino}")
endif()
file(INSTALL DESTINATION "${percibos_carpeta}" TYPE FILE FILES "${percibos_generado}")
file(REMOVE_RECURSE "${percibos_generados}/${percibos_clave}")
