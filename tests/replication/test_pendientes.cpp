// The changes waiting for a target, on real company files: a waiting change goes only once its target has
// taken it, whatever the next change is about; a statement a target refuses waits with the target's reason and
// the statement, is not sent again with every change, and goes when it is sent again after the target is mended.
#include "grupoprueba.h"

namespace {

QString Clave(int n) { return QStringLiteral("'%1'").arg(n, 25); }

class Pendientes : public GrupoDePrueba {
protected:
  void SetUp() override {
    GrupoDePrueba::SetUp();
    Ejecuta(DBPrincipal(), QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (%1, 'A'), (%2, "
                                          "'B'), (%3, 'C')")
                               .arg(Clave(5), Clave(6), Clave(7)));
    Ajuste("TIPOEAN", QStringLiteral("CCCCC"));
  }
  // Everything kept for the targets: target, table, key, and whether the target refused it.
  QString Esperan() {
    return Lee(
        QStringLiteral("EMPRESA"),
        QStringLiteral(
            "SELECT DESTINO || ':' || TABLA || ':' || TRIM(REPLACE(CLAVE1, '''', '')) || ':' || CASE WHEN MOTIVO IS "
            "NULL THEN 'espera' ELSE 'rechazado' END FROM REPL_PENDIENTES ORDER BY ID"));
  }
  // The target's reasons kept, in order.
  QString Motivos() {
    return Lee(QStringLiteral("EMPRESA"),
               QStringLiteral("SELECT MOTIVO FROM REPL_PENDIENTES WHERE MOTIVO IS NOT NULL ORDER BY ID"));
  }
  // What the target answered, as the last failure message told it.
  QString Respuesta() const {
    const QString t = rep->avisos.isEmpty() ? QString() : rep->avisos.last();
    const QString insercion = QStringLiteral("Error en base de datos ");
    if (t.startsWith(insercion)) return t.mid(insercion.size());
    return t.section(QStringLiteral("\r\n"), 0, 0);
  }
  void Copia(const char* tabla, const QString& clave) {
    QString t = QString::fromLatin1(tabla);
    rep->ActualizaGEmpresas(t, ModGruposEmp::Copia, clave);
  }
  void Copia(int articulo) { Copia("V_MA_ARTICULOS", Clave(articulo)); }
  void Nativo(const QString& base, const QString& sql) {
    DB_Dll db;
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QDir(carpeta).filePath(base + QStringLiteral(".db")), false, false));
    ASSERT_TRUE(db.gCnn.EjecutaScriptNativo(sql)) << sql.toStdString();
    db.Cierra();
  }
  QString Articulos(const char* base) {
    return Lee(QString::fromLatin1(base),
               QStringLiteral("SELECT TRIM(IDARTICULO) || DESCRIPCION FROM V_MA_ARTICULOS ORDER BY IDARTICULO"));
  }
};

TEST_F(Pendientes, UnCambioEsperandoSeQuitaSoloCuandoElPuntoDeVentaLoToma) {
  // Out of reach: kept.
  Copia(5);
  EXPECT_EQ(Esperan(), QStringLiteral("2:V_MA_ARTICULOS:5:espera"));
  // Back, but refusing articles: the waiting copy is sent with the next change (the settings), refused and kept
  // with the reason; the settings themselves are taken.
  CreaBasePrueba(QStringLiteral("TPV2.db"));
  Nativo(QStringLiteral("TPV2"), QStringLiteral("CREATE TRIGGER rechaza BEFORE INSERT ON V_MA_ARTICULOS BEGIN "
                                                "SELECT RAISE(ABORT, 'articulos bloqueados'); END;"));
  Copia("TA_CONFIGURACION", QStringLiteral("'TIPOEAN'"));
  ASSERT_EQ(rep->avisos.size(), 1);
  EXPECT_TRUE(rep->avisos[0].startsWith(QStringLiteral("Error en base de datos "))) << rep->avisos[0].toStdString();
  EXPECT_FALSE(Respuesta().isEmpty());
  EXPECT_EQ(Esperan(), QStringLiteral("2:V_MA_ARTICULOS:5:rechazado"));
  EXPECT_EQ(Motivos(), Respuesta());
  EXPECT_EQ(Lee(QStringLiteral("TPV2"), QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIPOEAN'")),
            QStringLiteral("CCCCC"));
  EXPECT_EQ(Lee(QStringLiteral("EMPRESA"), QStringLiteral("SELECT SENTENCIA FROM REPL_PENDIENTES")).left(40),
            QStringLiteral("INSERT INTO V_MA_ARTICULOS(IDARTICULO,DE"));
  // Sent again while still refused: kept, told again.
  EXPECT_EQ(rep->ReenviaRechazados(QStringLiteral("2")), 1);
  EXPECT_EQ(rep->avisos.size(), 1);
  EXPECT_EQ(Esperan(), QStringLiteral("2:V_MA_ARTICULOS:5:rechazado"));
  // Mended at the point of sale and sent again: taken, nothing waits.
  Nativo(QStringLiteral("TPV2"), QStringLiteral("DROP TRIGGER rechaza;"));
  EXPECT_EQ(rep->ReenviaRechazados(QStringLiteral("2")), 0);
  EXPECT_EQ(Articulos("TPV2"), QStringLiteral("5A"));
  EXPECT_EQ(Esperan(), QString());
  EXPECT_EQ(rep->avisos, QStringList());
}

TEST_F(Pendientes, LoQueEsperaLaBaseDelGrupoLlegaConCualquierCambioSiguiente) {
  Ajuste("GRP_Base", "GRUPO2");
  CreaBasePrueba(QStringLiteral("TPV2.db"));
  Copia(5);
  EXPECT_EQ(Esperan(), QStringLiteral("GRUPO:V_MA_ARTICULOS:5:espera"));
  // A change the group database does not take, while it is still out of reach: nothing to tell, it waits on.
  Copia("TA_CONFIGURACION", QStringLiteral("'TIPOEAN'"));
  EXPECT_EQ(rep->avisos, QStringList());
  EXPECT_EQ(Esperan(), QStringLiteral("GRUPO:V_MA_ARTICULOS:5:espera"));
  // Reachable, but its replication switched off: it takes nothing.
  CreaBasePrueba(QStringLiteral("GRUPO2.db"));
  Ajuste("GRP_Deshabilitado", "1");
  Copia("TA_CONFIGURACION", QStringLiteral("'TIPOEAN'"));
  EXPECT_EQ(Articulos("GRUPO2"), QString());
  // Switched on: the next change, about a table the group does not share, brings it up to date.
  Ajuste("GRP_Deshabilitado", "0");
  Copia("TA_CONFIGURACION", QStringLiteral("'TIPOEAN'"));
  EXPECT_EQ(Articulos("GRUPO2"), QStringLiteral("5A"));
  EXPECT_EQ(
      Lee(QStringLiteral("GRUPO2"), QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'TIPOEAN'")),
      QStringLiteral("0"))
      << "the change itself is not the group's";
  EXPECT_EQ(Esperan(), QString());
  EXPECT_EQ(rep->avisos, QStringList());
}

TEST_F(Pendientes, UnaSentenciaQueElGrupoRechazaEsperaConSuMotivoHastaReenviarla) {
  CreaBasePrueba(QStringLiteral("TPV2.db"));
  Ejecuta(DBPrincipal(),
          QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'C2' WHERE IDARTICULO = %1").arg(Clave(7)));
  Nativo(QStringLiteral("GRUPO"),
         QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (%1, 'C');"
                        "CREATE TRIGGER sin_altas BEFORE INSERT ON V_MA_ARTICULOS WHEN TRIM(NEW.IDARTICULO) = '5' "
                        "BEGIN SELECT RAISE(ABORT, 'sin altas'); END;"
                        "CREATE TRIGGER sin_cambios BEFORE UPDATE ON V_MA_ARTICULOS BEGIN SELECT RAISE(ABORT, 'sin "
                        "cambios'); END;")
             .arg(Clave(7)));
  // A refused insert and a refused update: each told and kept with the group's reason; the update in AUX_ERR too.
  Copia(5);
  ASSERT_EQ(rep->avisos.size(), 1);
  EXPECT_TRUE(rep->avisos[0].startsWith(QStringLiteral("Error en base de datos "))) << rep->avisos[0].toStdString();
  const QString alta = Respuesta();
  Copia(7);
  ASSERT_EQ(rep->avisos.size(), 1);
  EXPECT_TRUE(rep->avisos[0].contains(QStringLiteral("\r\nNo se pudo actualizar la base de datos GRUPO Server: ")))
      << rep->avisos[0].toStdString();
  const QString cambio = Respuesta();
  // The group's own reasons (its triggers' words), not another cause.
  EXPECT_TRUE(alta.contains(QLatin1String("sin altas"))) << alta.toStdString();
  EXPECT_TRUE(cambio.contains(QLatin1String("sin cambios"))) << cambio.toStdString();
  EXPECT_EQ(Esperan(), QStringLiteral("GRUPO:V_MA_ARTICULOS:5:rechazado|GRUPO:V_MA_ARTICULOS:7:rechazado"));
  EXPECT_EQ(Motivos(), alta + QLatin1Char('|') + cambio);
  EXPECT_EQ(Lee(QStringLiteral("EMPRESA"),
                QStringLiteral("SELECT SENTENCIA FROM REPL_PENDIENTES WHERE TRIM(REPLACE(CLAVE1, '''', '')) = '7'")),
            QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION='C2'   WHERE IDARTICULO = ") + Clave(7));
  EXPECT_EQ(Lee(QStringLiteral("EMPRESA"),
                QStringLiteral("SELECT COUNT(*) FROM REPL_PENDIENTES WHERE FECHAERROR IS NOT NULL AND ERROR IS NOT "
                               "NULL")),
            QStringLiteral("2"));
  EXPECT_EQ(Lee(QStringLiteral("EMPRESA"), QStringLiteral("SELECT DESCRIPCION FROM AUX_ERR")), cambio);
  // Another change is served without sending the refused ones again.
  Copia(6);
  EXPECT_EQ(rep->avisos, QStringList());
  EXPECT_EQ(Articulos("GRUPO"), QStringLiteral("6B|7C"));
  // Mended at the group database and sent again: both taken, nothing waits.
  Nativo(QStringLiteral("GRUPO"), QStringLiteral("DROP TRIGGER sin_altas; DROP TRIGGER sin_cambios;"));
  EXPECT_EQ(rep->ReenviaRechazados(QStringLiteral("GRUPO")), 0);
  EXPECT_EQ(Articulos("GRUPO"), QStringLiteral("5A|6B|7C2"));
  EXPECT_EQ(Esperan(), QString());
  // A refused change sent again while the group is out of reach goes back in line and waits for the next replay.
  Nativo(QStringLiteral("GRUPO"), QStringLiteral("CREATE TRIGGER sin_cambios BEFORE UPDATE ON V_MA_ARTICULOS BEGIN "
                                                 "SELECT RAISE(ABORT, 'sin cambios'); END;"));
  Ejecuta(DBPrincipal(),
          QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'A2' WHERE IDARTICULO = %1").arg(Clave(5)));
  Copia(5);
  EXPECT_EQ(Esperan(), QStringLiteral("GRUPO:V_MA_ARTICULOS:5:rechazado"));
  Ajuste("GRP_Base", "GRUPO2");
  EXPECT_EQ(rep->ReenviaRechazados(QStringLiteral("GRUPO")), 1);
  EXPECT_EQ(rep->avisos, QStringList{QStringLiteral("No se pudo conectar a la base de datos del grupo GRUPO2: los "
                                                    "cambios se enviarán con el próximo.")});
  EXPECT_EQ(Esperan(), QStringLiteral("GRUPO:V_MA_ARTICULOS:5:espera"));
}

// The group database held by another writer (a second connection with its write lock, as another program's
// long transaction holds it): the save is not held for the busy wait twice, the cashier is told the change is
// kept and will go, no error row stays behind, and the next change delivers it once the lock is gone.
TEST_F(Pendientes, UnGrupoOcupadoPorOtroEscritorGuardaElCambioYLoEntregaDespues) {
  CreaBasePrueba(QStringLiteral("TPV2.db"));
  Ejecuta(DBPrincipal(),
          QStringLiteral("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'C2' WHERE IDARTICULO = %1").arg(Clave(7)));
  Nativo(QStringLiteral("GRUPO"),
         QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (%1, 'C');").arg(Clave(7)));
  DB_Dll otro;
  ASSERT_TRUE(otro.OpenServerADODB(false, 3, QDir(carpeta).filePath(QStringLiteral("GRUPO.db")), false, false));
  ASSERT_TRUE(otro.gCnn.EjecutaScriptNativo(QStringLiteral("BEGIN IMMEDIATE;")));
  const QString ocupada = QStringLiteral(
      "La base de datos del grupo GRUPO está ocupada por otro proceso y no tomó el cambio de V_MA_ARTICULOS a tiempo: "
      "el cambio quedó guardado y se enviará con el próximo.");
  // An insert, then an update while the first still waits: each save tells it once, and the update is not
  // sent behind the waiting insert that met the lock.
  Copia(5);
  EXPECT_EQ(rep->avisos, QStringList{ocupada});
  Copia(7);
  EXPECT_EQ(rep->avisos, QStringList{ocupada});
  EXPECT_EQ(Esperan(), QStringLiteral("GRUPO:V_MA_ARTICULOS:5:espera|GRUPO:V_MA_ARTICULOS:7:espera"));
  EXPECT_EQ(Articulos("TPV2"), QStringLiteral("5A|7C2")) << "the points of sale are served all the same";
  // Lock released: the next change brings everything, and nothing of it is left as an error.
  otro.Cierra();
  Copia(6);
  EXPECT_EQ(rep->avisos, QStringList());
  EXPECT_EQ(Articulos("GRUPO"), QStringLiteral("5A|6B|7C2"));
  EXPECT_EQ(Esperan(), QString());
  EXPECT_EQ(Lee(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), QStringLiteral("0"));
}

}  // namespace
