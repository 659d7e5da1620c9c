#include "session/servicios.h"
#include "platform/err/err.h"

#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/cfg.h"
#include "session/formato.h"
#include "session/sesion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool EsSi(const QString& v) { return v.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

}  // namespace

QDateTime FechaServidor() {
  DB_Dll& db = DBPrincipal();
  if (db.gOpenFlag) {
    Recordset rs;
    if (db.AbrirRecordset(QStringLiteral("select getDate() as fecha"), rs)) {
      QDateTime dt;
      SigueTrasFallo(QStringLiteral("FechaServidor"), [&] {
        if (!rs.EOF_()) {
          const Variant v = rs.Fields(0).Value();
          if (v.IsDate())
            dt = v.ToDateTime();
          else if (const auto f = TextoAFecha(v.ToString()))
            dt = *f;
        }
      });
      db.CierraRecordset(rs);
      if (dt.isValid()) return dt;
    }
  }
  if (EsSi(Cfg(QStringLiteral("UTILIZARFECHADIA")))) {
    if (const auto f = TextoAFecha(Cfg(QStringLiteral("FECHAOPERHASTA")).trimmed()))
      return QDateTime(f->date(), QTime(0, 0));
  }
  return QDateTime::currentDateTime();
}

int16_t ObtienePeriodo(const QString& Fecha) {
  DB_Dll& db = DBPrincipal();
  const auto f = TextoAFecha(Fecha.trimmed());
  if (!db.gOpenFlag || !f) return 1;
  const QString lit = DB_Dll::SQLValue(f->date().toString(QStringLiteral("dd/MM/yyyy")));
  Recordset rs;
  int16_t periodo = 1;
  if (db.AbrirRecordset(QStringLiteral("SELECT PERIODO FROM MV_EJERCICIOS with(nolock) WHERE [FECHA DESDE] <= ") + lit +
                            QStringLiteral(" AND [FECHA HASTA] >= ") + lit,
                        rs)) {
    SigueTrasFallo(QStringLiteral("ObtienePeriodo"), [&] {
      if (!rs.EOF_()) {
        const Variant v = rs.Fields(0).Value();
        if (!v.IsNull()) periodo = v.ToInteger();
      }
    });
    db.CierraRecordset(rs);
  }
  return periodo;
}

bool HayServidorTPV() { return !Cfg(QStringLiteral("TPV_SERVER")).trimmed().isEmpty(); }

bool EsAdminCentral(const QString& Usuario) {
  const Variant v = DBPrincipal().DatosTabla(QStringLiteral("TA_USUARIOS"), Variant(Usuario),
                                             QStringLiteral("ADMINCENTRAL"), QStringLiteral("NOMBRE"));
  if (v.IsNull() || v.IsEmpty() || v.ToString().isEmpty()) return false;
  try {
    return v.ToBool();
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("EsAdminCentral"), e);
    return false;
  }
}

int ConfirmaTransaccionesPendientes() {
  DB_Dll& db = DBPrincipal();
  if (!db.gOpenFlag) return 0;
  int niveles = 0;
  try {
    niveles = db.gCnn.TransactionLevel();
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("ConfirmaTransaccionesPendientes"), e);
    return 0;
  }
  for (int i = 0; i < niveles; ++i) {
    if (!db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"))) {
      if (db.ConexionPerdida() || !db.gCnn.IsOpen()) {
        const QString desc = db.gCnn.Errors().isEmpty() ? QString() : db.gCnn.Errors().first().Description;
        MsgBox(desc, vbOKOnly);
      }
      break;
    }
  }
  if (niveles > 0) {
    // Only an interrupted path leaves a level open: undo it and leave a trace for the support staff.
    GrabaErrorSQL(QString(), QStringLiteral("ConfirmaTransaccionesPendientes"), 0,
                  QStringLiteral("Transacciones abiertas deshechas: ") + QString::number(niveles));
  }
  return niveles;
}

bool ExisteCuenta(QString& Codigo, Recordset& rs, bool SoloLectura, bool PorCodigoOpcional, bool* PorOpcional) {
  DB_Dll& db = DBPrincipal();
  const QString lit = DB_Dll::SQLValue(Codigo);
  const QString primero = PorCodigoOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo");
  const QString segundo = PorCodigoOpcional ? QStringLiteral("Codigo") : QStringLiteral("CodigoOpcional");
  const int lock = SoloLectura ? adLockReadOnly : adLockOptimistic;
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    const QString campo = vuelta == 0 ? primero : segundo;
    if (!db.AbrirRecordset(
            QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock) WHERE ") + campo + QStringLiteral(" = ") + lit, rs,
            nullptr, adOpenStatic, lock))
      continue;
    if (!rs.EOF_()) {
      Codigo = rs.Fields(QStringLiteral("codigo")).Value().ToString();
      if (PorOpcional) *PorOpcional = campo == QLatin1String("CodigoOpcional");
      return true;
    }
  }
  return false;
}

bool ValidaCuentaUsuario(const QString& Usuario, const QString& Cuenta) {
  if (!EsSi(Cfg(QStringLiteral("SS_BloqueoActivo")))) return true;
  DB_Dll& db = DBPrincipal();
  const QString grupo =
      db.DatosTabla(QStringLiteral("TA_USUARIOS"), Variant(Usuario), QStringLiteral("GRUPO"), QStringLiteral("NOMBRE"))
          .ToString()
          .trimmed();
  if (grupo.isEmpty()) return true;
  const QString cuenta = DB_Dll::SQLValue(Cuenta);
  if (db.ExisteEnTablaST(
          QStringLiteral("MA_CUENTAS_USUARIOS"), Variant(), QString(), nullptr, vbString,
          QStringLiteral("CUENTA = ") + cuenta + QStringLiteral(" AND GRUPOUSER = ") + DB_Dll::SQLValue(grupo)))
    return true;
  return !db.ExisteEnTablaST(QStringLiteral("MA_CUENTAS_USUARIOS"), Variant(), QString(), nullptr, vbString,
                             QStringLiteral("CUENTA = ") + cuenta);
}

bool BuscaComprobante(const QString& TC, const QString& IdComprobante, const QString& Cuenta, Recordset& rs) {
  QString sql = QStringLiteral("SELECT * FROM v_mv_cpte with(nolock) WHERE TC = ") +
                DB_Dll::SQLValue(KolmVek2::Utilidades::AjustaLargo(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                DB_Dll::SQLValue(IdComprobante);
  if (!Cuenta.isEmpty()) sql += QStringLiteral(" AND CUENTA = ") + DB_Dll::SQLValue(Cuenta);
  if (!DBPrincipal().AbrirRecordset(sql, rs)) return false;
  try {
    return !rs.EOF_();
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("BuscaComprobante"), e);
    return false;
  }
}

QString ObtieneVendedorCuenta(const QString& Cuenta) {
  if (Cuenta.trimmed().isEmpty()) return QString();
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  QString r;
  if (db.AbrirRecordset(
          QStringLiteral("SELECT * FROM ma_cuentasadic with(nolock) WHERE CODIGO = ") + DB_Dll::SQLValue(Cuenta), rs)) {
    try {
      if (!rs.EOF_()) {
        QStringList campos{QStringLiteral("IdVendedor")};
        for (int i = 1; i <= 5; ++i) campos << QStringLiteral("idvendedor%1").arg(i);
        for (const QString& c : campos) {
          if (!rs.TieneCampo(c)) continue;
          // Kept as stored (fitted codes such as "   7"): callers compare it with other codes.
          const QString v = rs.Fields(c).Value().ToString();
          if (!v.trimmed().isEmpty()) {
            r = v;
            break;
          }
        }
      }
    } catch (const std::exception& e) {
      AnotaFalloSeguido(QStringLiteral("ObtieneVendedorCuenta"), e);
    }
    db.CierraRecordset(rs);
  }
  return r;
}

void ObtieneDatosEmpresa(const QString& UNegocio, QString& RazonSocial, QString& Cuit, QString& InicioActividades,
                         QString& IngresosBrutos, QString& CondicionIVA, QString& PuntoDeVenta, QString& Domicilio) {
  RazonSocial = Cfg(QStringLiteral("NOMBRE")).trimmed();
  Cuit = Cfg(QStringLiteral("CUIT")).trimmed();
  InicioActividades = Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
  IngresosBrutos = Cfg(QStringLiteral("INGRESOSBRUTOS")).trimmed();
  CondicionIVA = Cfg(QStringLiteral("CONDIVA")).trimmed();
  PuntoDeVenta = Cfg(QStringLiteral("TPV_SUCURSAL")).trimmed();
  Domicilio = Cfg(QStringLiteral("DOMICILIO")).trimmed();
  if (UNegocio.trimmed().isEmpty()) return;
  Recordset rs;
  DB_Dll& db = DBPrincipal();
  if (!db.AbrirRecordset(QStringLiteral("SELECT * FROM v_ta_unidadnegocio with(nolock) WHERE CODIGO = ") +
                             DB_Dll::SQLValue(UNegocio.trimmed()),
                         rs))
    return;
  try {
    if (!rs.EOF_()) {
      auto toma = [&](const QString& campo, QString& destino) {
        if (!rs.TieneCampo(campo)) return;
        const QString v = rs.Fields(campo).Value().ToString().trimmed();
        if (!v.isEmpty()) destino = v;
      };
      toma(QStringLiteral("RAZONSOCIAL"), RazonSocial);
      toma(QStringLiteral("CUIT"), Cuit);
      toma(QStringLiteral("INICIOACTIVIDADES"), InicioActividades);
      toma(QStringLiteral("INGRESOSBRUTOS"), IngresosBrutos);
      toma(QStringLiteral("CONDIVA"), CondicionIVA);
      toma(QStringLiteral("PDV"), PuntoDeVenta);
      toma(QStringLiteral("DOMICILIO"), Domicilio);
    }
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("ObtieneDatosEmpresa"), e);
  }
  db.CierraRecordset(rs);
}

bool EsAlicuotaIVA(const Variant& Tasa) {
  Currency tasa;
  try {
    tasa = Tasa.IsNumber() ? Tasa.ToCurrency() : TextoAMonedaEstacion(Tasa.ToString());
  } catch (const std::exception& e) {
    AnotaFalloSeguido(QStringLiteral("EsAlicuotaIVA"), e);
    return false;
  }
  for (const char* k : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"}) {
    const QString v = Cfg(QString::fromLatin1(k)).trimmed();
    if (v.isEmpty()) continue;
    if (TextoAMonedaEstacion(v) == tasa) return true;
  }
  return false;
}

bool ExisteArticulo(const QString& Codigo) {
  if (Codigo.trimmed().isEmpty()) return false;
  DB_Dll& db = DBPrincipal();
  const QString lit = DB_Dll::SQLValue(Codigo);
  return db.ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), Variant(), QString(), nullptr, vbString,
                          QStringLiteral("IDARTICULO = ") + lit + QStringLiteral(" OR CODIGOBARRA = ") + lit);
}

QString AgregaAccionComprobante(ListaDeSentencias& Lista, const QString& TC, const QString& IdComprobante,
                                int IdComplemento, const QString& TipoAccion) {
  QString tc = TC, id = IdComprobante, accion = TipoAccion;
  QString fecha = Format(Now(), FormatoFechaHora());
  QString usuario = UsuarioSesion(), pc = Sesion().Identidad1, estacion = ClaveEstacion();
  QString complemento = QString::number(IdComplemento);
  AgregaCampo(QStringLiteral("TC"), tc, QStringLiteral("'"), true);
  AgregaCampo(QStringLiteral("IdComprobante"), id);
  AgregaCampo(QStringLiteral("IdComplemento"), complemento, QStringLiteral("@"));
  AgregaCampo(QStringLiteral("Tipo_accion"), accion);
  AgregaCampo(QStringLiteral("FECHAHORA"), fecha);
  AgregaCampo(QStringLiteral("Usuario"), usuario);
  AgregaCampo(QStringLiteral("PC"), pc);
  AgregaCampo(QStringLiteral("SYSTEMUSER"), estacion);
  return ArmaSentenciaSQL(ParesCampoValor(), Lista, QStringLiteral("V_MV_CPTEACCIONES"), false);
}

// ---- files and folders ---------------------------------------------------------------------------------
QString RutaAbsoluta(const QString& Ruta) {
  if (Ruta.size() < 3) return QString();
  QString r = Ruta;
  r.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const bool absoluta =
      Ruta.startsWith(QLatin1String("\\\\")) || Ruta.startsWith(QLatin1Char('/')) || Ruta.at(1) == QLatin1Char(':');
  if (Ruta.at(1) == QLatin1Char(':')) {
    // A drive letter goes through the workstation's mapping ("Unidad_X" of the workstation section).
    const QString mapa = LeeIniEstacion(QStringLiteral("Unidad_") + Ruta.left(1).toUpper()).trimmed();
    if (!mapa.isEmpty()) {
      QString base = mapa;
      if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
      r = base + r.mid(2).remove(0, r.mid(2).startsWith(QLatin1Char('/')) ? 1 : 0);
    }
  }
  if (!absoluta) r = CarpetaPrograma() + r;
  if (Ruta.indexOf(QLatin1Char('.'), 1) < 0 && !r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
  return r;
}

bool ExisteArchivo(const QString& Ruta) {
  if (Ruta.isEmpty()) return false;
  QFile f(Ruta);
  const bool ok = QFileInfo(Ruta).isFile() && f.open(QIODevice::ReadOnly);
  f.close();
  return ok;
}

bool CopiaArchivo(const QString& Origen, const QString& Destino) {
  QString origen = Origen;
  origen.remove(QLatin1Char('"'));
  if (!ExisteArchivo(origen) || Destino.isEmpty()) return false;
  QFile in(origen);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(Destino);
  if (!out.open(QIODevice::WriteOnly)) return false;
  char buf[16384];
  while (true) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      out.cancelWriting();
      return false;
    }
    if (n == 0) break;
    if (out.write(buf, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  return out.commit();
}

QString ArchivoTemporal(const QString& Nombre, const QString& Extension) {
  QString carpeta = CarpetaTemporalDeSesion();
  if (carpeta.isEmpty()) return QString();
  carpeta += QLatin1Char('/');
  QString ext = Extension;
  if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
  QString nombre = Nombre;
  if (nombre.isEmpty()) nombre = QTime::currentTime().toString(QStringLiteral("HHmmss"));
  // Only the name part of Nombre is used: a temporary file never lands outside the temporary folder.
  nombre = QFileInfo(nombre).fileName();
  const QString ruta = carpeta + nombre + ext;
  if (QFileInfo::exists(ruta)) QFile::remove(ruta);
  return ruta;
}
