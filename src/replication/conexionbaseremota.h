// ConexionBaseRemota: opens a remote database on its own connection and tells whether that worked. With a
// server given it opens a point of sale's database (the replication's reachability test) and, with the
// point of sale's code, records the outcome in its V_TA_TPV row: connected, or not connected with the time of
// the attempt and the pending flags of the master data the running program edits. Without a server it opens
// the statistics database from its own settings, trying the fallback set once.
#pragma once

#include <QString>
#include <QStringList>

class DB_Dll;

struct ConexionRemota {
  DB_Dll* remota = nullptr;       // the connection opened (DBRemota when null)
  DB_Dll* principal = nullptr;    // the main database with V_TA_TPV (DBPrincipal when null)
  DB_Dll* estadistica = nullptr;  // the statistics database's settings (DBEstadistica when null)
  // The running program's executable name (ConfiguracionDatosSesion().NombreEjecutable when empty).
  QString programa;
  // Which programs of the suite edit which master data (executable names, any case). A point of sale
  // missed by one of them is marked pending for that data.
  QStringList programasClientes, programasTablas, programasArticulos;
  // Former host names of the statistics server, replaced by its present address (statistics mode).
  QStringList servidoresAnteriores;
  QString servidorEstadistica, servidorEstadisticaAlternativo;  // the installation's addresses

  // Servidor empty: statistics mode. Puerto "3306" refuses at once. Codigo empty: no row is marked.
  bool ConexionBaseRemota(const QString& Servidor, const QString& Base, const QString& Usuario, const QString& Password,
                          const QString& Codigo, const QString& Puerto);

private:
  bool Abre(DB_Dll& r, const QString& servidor, const QString& base, const QString& usuario, const QString& clave);
  bool ModoEstadistica(DB_Dll& r);
};

// The program's settings of the above (the suite's executable names), for the replication's callers.
ConexionRemota& ConexionRemotaSesion();
