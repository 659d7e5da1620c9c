// The scratch folder of a test program run by hand. Through ctest every case gets a folder of its own as
// PERCIBOS_TEST_WORK and as its working directory; a program started directly (from the checkout's root,
// say) would otherwise write its pictures, databases and logs wherever it was started. Before main, such a
// program gets the build's folder PERCIBOS_TEST_CARPETA_A_MANO as both.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace {

struct CarpetaDeTrabajo {
  CarpetaDeTrabajo() {
    const char* actual = std::getenv("PERCIBOS_TEST_WORK");
    if (actual && *actual) return;
    const std::filesystem::path carpeta(PERCIBOS_TEST_CARPETA_A_MANO);
    std::error_code error;
    std::filesystem::create_directories(carpeta, error);
    if (!error) std::filesystem::current_path(carpeta, error);
    if (error || ::setenv("PERCIBOS_TEST_WORK", carpeta.c_str(), 1) != 0) {
      std::fprintf(stderr, "no scratch folder for the test program (%s): %s\n", carpeta.c_str(),
                   error ? error.message().c_str() : std::strerror(errno));
      std::exit(2);
    }
    if (!std::getenv("PERCIBOS_SOURCE_DIR")) ::setenv("PERCIBOS_SOURCE_DIR", PERCIBOS_SOURCE_DIR, 1);
  }
};

const CarpetaDeTrabajo carpetaDeTrabajo;

}  // namespace
