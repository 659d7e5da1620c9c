// ModGruposEmp: replays one master-data change (a copy of a row, inserted or with its changed columns
// updated, or a delete) on the database of every reachable active point of sale listed in V_TA_TPV and, for
// the tables the group shares, on the group's other company database. Each target gets plain single
// statements of its own; nothing spans targets and nothing is undone.
//
// A target that cannot be reached is reported and the change is kept in REPL_PENDIENTES (on the main
// database) for that target; every later replay that reaches it (whatever table it is about) sends what it
// missed first, and a waiting change goes only once the target has taken it. One row of one table is kept
// once per target: a later change of the row replaces the one waiting, so nothing is applied twice, and a
// copy always carries the row as it is now. A change the target refuses is kept there as well, with the
// target's reason and the statement refused, and waits for ReenviaRechazados instead of being sent again on
// every replay.
#pragma once

#include "conexionbaseremota.h"
#include "platform/variant/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DB_Dll;

class ModGruposEmp {
public:
  ModGruposEmp();  // the program's connections: DBPrincipal, DBRemota, DBGrupoEmpresas
  ModGruposEmp(DB_Dll& principal, DB_Dll& remota, DB_Dll& grupo);

  enum Operacion { Copia = 2, Borra = 3 };

  // Tabla: "@ADMIN_" markers are removed and the caller's variable receives the clean name. Operacion 1 or 2
  // copies the row, 3 deletes it, any other sends no row statement. ValorClave1..6: the key values already as
  // SQL literals ('text', bare numbers; empty leaves that key column out). A call naming no row at all (no
  // key value and no condition) is refused before any target is touched.
  void ActualizaGEmpresas(QString& Tabla, int Operacion, const QString& ValorClave1,
                          const QString& ValorClave2 = QString(), const QString& ValorClave3 = QString(),
                          const QString& ValorClave4 = QString(), const QString& ValorClave5 = QString(),
                          const QString& ValorClave6 = QString(), const QString& Condicion = QString());

  // Sends again the changes the target refused (Destino: a point of sale's code, or "GRUPO" for the group
  // database), after what made the target refuse them has been mended there: they go back in line and the
  // target's waiting changes are replayed at once when it can be reached. Returns how many changes still wait
  // for it (refused again, or the target not reached).
  int ReenviaRechazados(const QString& codigo);

  // The reachability test and the point-of-sale marks (programs, statistics settings).
  ConexionRemota remotas;
  QString parametroAdicional;         // the session's additional start parameter (GRP_CHECKS)
  bool preguntaAlFallarGrupo = true;  // the group database's failed opening offers to try again
  // How long a statement waits for a target another writer holds (SQLite's busy wait, a server's query
  // time-out): the cashier's screen waits that long at most per target, and a change that met the lock waits
  // for the next replay.
  int segundosOcupado = 3;

  // What the last call told the operator, in order (the boxes are shown too).
  QStringList avisos;

private:
  struct Cambio {
    QString tabla;
    int operacion = 0;
    QStringList claves;  // six literals
    QString condicion;
  };
  struct Destino {
    QString codigo;  // V_TA_TPV code, or "GRUPO"
    QString permisos, servidor, base;
  };
  // What a target did with one change.
  struct Envio {
    enum Estado { Tomado, SinConexion, Rechazado } estado = Tomado;
    QString sentencia, motivo;  // refused: the statement and the target's reason
    long nativo = 0;
  };

  void Aviso(const QString& texto, int botones, const QString& titulo);
  // A change the target could not take now (busy, or no longer answering) is kept, and the operator told so.
  void EsperaDestino(const Destino& d, const Cambio& c, const Envio& e);
  Envio Replica(const Destino& d, const Cambio& c);
  Envio Copia_(const Destino& d, const Cambio& c, const QString& columnas, const QString& condicion);
  Envio EnviaCambio(const QString& sql);  // an update or delete at the target in hand
  // Replays the target's waiting changes (not the refused ones) on the target in hand; a "SinConexion" answer
  // when the target stopped answering or stayed busy, the rest then waiting on.
  Envio Pendientes(const Destino& d, const Cambio* actual);
  // What becomes of the change the target was sent: taken, kept waiting (told), or kept with its refusal.
  void Resuelve(const Destino& d, const Cambio& c, const Envio& e);
  bool HayPendientes(const QString& destino);
  // Keeps a change the target did not take: waiting, or refused with its reason.
  void Conserva(const Destino& d, const Cambio& c, const Envio& e);
  void Guarda(const Destino& d, const Cambio& c);
  void Quita(const Destino& d, const Cambio& c);
  void AnotaRechazo(const QString& donde, QList<Variant> valores, const Envio& e);
  // The group database as the settings name it; false when its replication is switched off.
  bool DestinoGrupo(Destino& g);
  // The reachability test of a point of sale (servidor: its V_TA_TPV server as read), then the target in hand.
  bool AlcanzaPuntoDeVenta(const Destino& d, const QString& servidor);
  int Esperando(const QString& destino);  // the changes kept for a target, refused or not
  static Envio Rechazo(const QString& sql, const class Conexion& cn);
  bool EnFamilia(const QString& tabla, DB_Dll& principal, class Recordset& tpv) const;

  DB_Dll& principal_;
  DB_Dll& remota_;
  DB_Dll& grupo_;
};

// The session's replication (the program's connections and settings).
ModGruposEmp& ReplicacionSesion();
