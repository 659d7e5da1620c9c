// The scratch folder of a test program run by hand. Through ctest every case gets a folder of its own as
// PERCIBOS_TEST_WORK and as its working directory; a program started directly (from the checkout's root,
// say) would otherwise write its pictures, databases and logs wherever it was started. Before main, such a
// program gets the build's folder PERCIBOS_TEST_CARPETA_A_MANO as both. Either way the program's settings folder
// (PERCIBOS_CONFIG_DIR) is the scratch folder's "config", unless the environment names one.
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
    if (actual && *actual) {
      Configuracion(actual);
      return;
    }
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
    Configuracion(carpeta.c_str());
  }
  // The workstation's settings (HD627MW.INI and the files beside it) of a case live in its own folder, never in
  // the settings of the user who runs the tests; a case that wants another folder names its own.
  static void Configuracion(const char* trabajo) {
    if (std::getenv("PERCIBOS_CONFIG_DIR")) return;
    const std::filesystem::path config = std::filesystem::path(trabajo) / "config";
    if (::setenv("PERCIBOS_CONFIG_DIR", config.c_str(), 1) != 0) {
      std::fprintf(stderr, "no settings folder for the test program (%s): %s\n", config.c_str(), std::strerror(errno));
      std::exit(2);
    }
  }
};

const CarpetaDeTrabajo carpetaDeTrabajo;

}  // namespace
