// The fuzz targets' entry points, by name (the list is written at configure time from fuzz/objetivos.cmake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ObjetivoFuzz {
  const char* nombre;
  int (*entrada)(const uint8_t* datos, size_t largo);
};

const std::vector<ObjetivoFuzz>& ObjetivosFuzz();

#include <ostream>
inline void PrintTo(const ObjetivoFuzz& o, std::ostream* os) { *os << o.nombre; }
