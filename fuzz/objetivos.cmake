# The fuzz targets: percibos_fuzz(<name> <source> <libraries...>); see CMakeLists.txt here and tests/fuzz.
percibos_fuzz(variant_texto variant_texto.cpp percibos_variant)
percibos_fuzz(ini ini.cpp percibos_ini)
percibos_fuzz(sql_lote sql_lote.cpp percibos_db)
percibos_fuzz(sql_traductor sql_traductor.cpp percibos_db)
percibos_fuzz(plantilla plantilla.cpp percibos_report)
percibos_fuzz(formula formula.cpp percibos_report)
percibos_fuzz(json json.cpp percibos_json)
percibos_fuzz(sql_lotes sql_lotes.cpp percibos_db)
