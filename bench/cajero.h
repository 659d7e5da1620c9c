// What the benchmarks of the collections screen share: the demo cashier's session on a company folder, and an
// operator that stops the benchmark at any box (a box during a measure is a failure of the set-up).
#pragma once

#include "comun.h"

#include "collections/frmmvpercibos.h"
#include "esquema/esquema.h"
#include "platform/operador/operador.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QDir>
#include <QFile>

namespace bench {

class OperadorDelBanco : public Operador {
public:
  int MsgBox(const QString& texto, int, const QString&) override { Falla("unexpected message box:", texto); }
  std::optional<QString> InputBox(const QString& texto, const QString&, const QString&) override {
    Falla("unexpected input box:", texto);
  }
  QString AbrirArchivo(const DialogoArchivo&) override { Falla("unexpected file dialog"); }
  QString GuardarArchivo(const DialogoArchivo&) override { Falla("unexpected file dialog"); }
};

// A fresh demo company in `carpeta` (created if missing), with the program's settings and data kept there;
// returns its database file.
inline QString EmpresaDemo(const QString& carpeta) {
  QDir().mkpath(carpeta);
  qputenv("PERCIBOS_CONFIG_DIR", carpeta.toUtf8());
  qputenv("XDG_DATA_HOME", (carpeta + QStringLiteral("/datos")).toUtf8());
  const QString archivo = carpeta + QStringLiteral("/empresa.db");
  QFile::remove(archivo);
  QString msg;
  if (!CreaBaseEmbebida(archivo, true, &msg)) Falla("schema", msg);
  return archivo;
}

// The session as the program opens it for the demo cashier on the company in `carpeta` (the password comes
// through the environment), and that operator installed.
inline void SesionDelCajero(const QString& carpeta) {
  InstalaOperador(std::make_unique<OperadorDelBanco>());
  FijaSeparadorDecimal(QStringLiteral("."));
  EnganchesSesion& e = Enganches();
  e.Identidad1 = [] { return QStringLiteral("pc1"); };
  e.Identidad2 = [] { return QStringLiteral("operador"); };
  e.LineaDeComandos = [carpeta] {
    return QStringList{QStringLiteral("@server=sqlite:") + carpeta +
                       QStringLiteral(";@dbname=empresa;@usuario=CAJERO;@UsuarioLogeado =CAJERO;@Caja=1;")};
  };
  e.Entorno = [](const QString& n) {
    return n == VariableClaveEntorno() + QStringLiteral("_USUARIO") ? QStringLiteral("caja2026") : QString();
  };
  e.PideAcceso = nullptr;
  e.TerminaPrograma = [] {};
  ServiciosPantallaPercibos().TerminaPrograma = [] {};
}

}  // namespace bench
