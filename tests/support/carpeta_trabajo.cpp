// The scratch folder of a test program run by hand. Through ctest every case gets a folder of its own as
// PERCIBOS_TEST_WORK and as its working directory; a program started directly (from the checkout's root,
// say) would otherwise write its pictures, databases and logs wherever it was started. Before main, such a
// program gets the build's folder PERCIBOS_TEST_CARPETA_A_MANO as both. Either way the program's settings folder
// (PERCIBOS_CONFIG_DIR) is the scratch folder's "config", unless the environment names one, and the user's own
// folders a program finds through the environment are folders of the scratch folder too: the temporary folder
// (TMPDIR), the XDG data, cache, settings and run-time folders (QZERR.LOG, the report cache, BASES.TXT) and the
// documents folder, so that no test writes into the shared /tmp or into the home of the user who runs it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>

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
    const std::filesystem::path base(trabajo);
    Propia(base / "usuario");
    Pon("TMPDIR", Propia(base / "usuario/tmp"));
    Pon("XDG_DATA_HOME", Propia(base / "usuario/datos"));
    Pon("XDG_CACHE_HOME", Propia(base / "usuario/cache"));
    Pon("XDG_RUNTIME_DIR", Propia(base / "usuario/run"));
    // The documents folder is named by the settings folder's user-dirs.dirs.
    const std::filesystem::path xdg = Propia(base / "usuario/config");
    Pon("XDG_CONFIG_HOME", xdg);
    std::ofstream(xdg / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << (base / "usuario/documentos").string() << "\"\n";
    if (std::getenv("PERCIBOS_CONFIG_DIR")) return;
    Pon("PERCIBOS_CONFIG_DIR", base / "config");
  }
  // A folder only this user enters, as the XDG folders are.
  static std::filesystem::path Propia(const std::filesystem::path& carpeta) {
    std::error_code error;
    std::filesystem::create_directories(carpeta, error);
    if (error || ::chmod(carpeta.c_str(), 0700) != 0) {
      std::fprintf(stderr, "no folder %s for the test program: %s\n", carpeta.c_str(),
                   error ? error.message().c_str() : std::strerror(errno));
      std::exit(2);
    }
    return carpeta;
  }
  static void Pon(const char* variable, const std::filesystem::path& valor) {
    if (::setenv(variable, valor.c_str(), 1) != 0) {
      std::fprintf(stderr, "no %s for the test program (%s): %s\n", variable, valor.c_str(), std::strerror(errno));
      std::exit(2);
    }
  }
};

const CarpetaDeTrabajo carpetaDeTrabajo;

}  // namespace
