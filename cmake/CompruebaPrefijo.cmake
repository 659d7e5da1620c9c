# Run by `cmake --install` before anything is copied, and again by EntradaEscritorio.cmake: the program's path in
# the prefix being installed into (percibos_programa), refused when the menu entry could not name it. Set by the
# install step before this script: percibos_bindir.
if(IS_ABSOLUTE "${percibos_bindir}")
  set(percibos_programa "${percibos_bindir}/Percibos")
else()
  set(percibos_programa "${CMAKE_INSTALL_PREFIX}/${percibos_bindir}/Percibos")
endif()
# A menu entry's command line reserves these characters; a path holding one would start something else.
if(percibos_programa MATCHES "[\"`$\\\\%]")
  message(FATAL_ERROR "La carpeta de instalación \"${percibos_programa}\" contiene un carácter que la entrada del "
                      "menú no admite (\" ` $ \\ %): elija otro prefijo. No se instaló nada.")
endif()
