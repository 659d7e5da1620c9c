#include "altadirecta.h"

#include "catalogobusqueda.h"
#include "platform/db/conexion.h"
#include "platform/db/recordset.h"
#include "platform/kolmvek2/utilidades.h"

#include <QStringList>

namespace {

const char* const kTablasGenerales[] = {
    "TA_ESTADOS",       "TA_CCOSTO",        "TA_CLASIFICACIONES", "TA_TIPOVEHICULO", "TA_MARCAVEHICULO",
    "TA_PAISES",        "TA_TIPICOS",       "TA_TIPODOCUMENTO",   "V_TA_Bancos",     "V_TA_Cajas",
    "V_TA_Categoria",   "V_TA_Cpra_Vta",    "V_TA_DEPOSITO",      "V_TA_DESTINO",    "V_TA_MotivoCpra",
    "V_TA_MotivoStock", "V_TA_MotivoVta",   "V_TA_Origen",        "V_TA_Rubros",     "V_TA_STATUS",
    "V_TA_Tecnicos",    "V_TA_TIPOACEITES", "V_TA_TipoArticulo",  "V_TA_Unidad",     "V_TA_UnidadNegocio"};

// The companion rows' columns after the reason and the VAT condition: the same in both tables up to the
// advances, then each table's own.
const char* const kColumnasComunes[] = {
    "Repuestos",    "Servicios",     "Otros",         "V_DFI_CTAVTA",    "V_DFI_IMPINT",
    "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
    "C_CFI_IMPINT", "C_CFI_PERCIB",  "C_CFI_PERCIVA", "C_CFI_PERCGAN",   "C_CFI_DESCUENTO",
    "PG_DESCUENTO", "PG_RETGAN",     "PG_RETIB",      "PG_RETIVA",       "PG_ANTICIPOS",
    "CB_DESCUENTO", "CB_RETGAN",     "CB_RETIB",      "CB_RETIVA",       "CB_ANTICIPOS"};
const char* const kColumnasCompras[] = {"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"};
const char* const kColumnasVentas[] = {"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"};

QString Lit(const QString& s) { return QStringLiteral("'") + ComillasDobles(s) + QStringLiteral("'"); }

QString Motivo(const Conexion& cn) { return cn.Errors().isEmpty() ? QString() : cn.Errors().first().Description; }

bool EsClaveRepetida(const Conexion& cn) {
  for (const auto& e : cn.Errors())
    if (e.NativeError == 2627 || e.NativeError == 2601) return true;
  return false;
}

// The eight companion rows of a new sale or purchase reason, copied from the lowest-coded reason's rows.
// Empty when there is no such row. False when the template cannot be read.
bool Companeros(Conexion& cn, bool ventas, const QString& codigo, QString& lote) {
  lote.clear();
  Recordset rs;
  const QString sql = ventas ? QStringLiteral("SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc")
                             : QStringLiteral("SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc");
  if (!rs.Open(sql, cn)) return false;
  if (rs.EOF_()) return true;
  QStringList columnas{ventas ? QStringLiteral("IdMotivoVta") : QStringLiteral("IdMotivoCpra"),
                       QStringLiteral("CondIva")};
  for (const char* c : kColumnasComunes) columnas << QString::fromLatin1(c);
  if (ventas)
    for (const char* c : kColumnasVentas) columnas << QString::fromLatin1(c);
  else
    for (const char* c : kColumnasCompras) columnas << QString::fromLatin1(c);
  QStringList resto;
  for (int i = 2; i < columnas.size(); ++i)
    resto << Lit(KolmVek2::Utilidades::ValorCampo(rs.Fields(columnas[i])).ToString());
  const QString tabla = ventas ? QStringLiteral("V_TA_Input_Ventas") : QStringLiteral("V_TA_Input_Compras");
  for (int iva = 1; iva <= 8; ++iva)
    lote += QStringLiteral("\r\nINSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
            QStringLiteral(") VALUES (") + Lit(codigo) + QStringLiteral(",") +
            Lit(QString::number(iva).rightJustified(4, QLatin1Char(' '))) + QStringLiteral(",") +
            resto.join(QLatin1Char(',')) + QStringLiteral(")");
  return true;
}

}  // namespace

std::optional<QString> AltaDirecta::TareaDeAlta(const QString& tabla) {
  const QString t = tabla.trimmed();
  for (const char* n : kTablasGenerales)
    if (MismoTexto(t, n)) return QStringLiteral("D010301");
  if (MismoTexto(t, "V_MA_MANTENIMIENTOS")) return QStringLiteral("D010180");
  if (MismoTexto(t, "V_TA_VENDEDORES")) return QStringLiteral("D010160");
  return std::nullopt;
}

int AltaDirecta::LargoCodigo(const QString& tabla) {
  return MismoTexto(tabla.trimmed(), "V_MA_MANTENIMIENTOS") ? 25 : 4;
}

QString AltaDirecta::SentenciaDerecho(const QString& tarea, const QString& usuario) {
  return QStringLiteral("SELECT tarea FROM ta_tareas where tarea = ") + Lit(tarea) + QStringLiteral(" and usuario = ") +
         Lit(usuario);
}

QString AltaDirecta::Codigo(long numero, int largo) {
  return QString::number(numero).rightJustified(largo, QLatin1Char(' '));
}

std::optional<long> AltaDirecta::Numero(const QString& codigo) {
  const QString t = codigo.trimmed();
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return t.toLong();
}

QString AltaDirecta::Descripcion(const QString& tecleado) {
  return KolmVek2::Utilidades::QuitaCaracteres(KolmVek2::Utilidades::AjustaAncho(tecleado.trimmed(), 50),
                                               QStringLiteral(","), QStringLiteral("'"));
}

QString AltaDirecta::NombreCorto(const QString& tabla) {
  QString t = tabla;
  for (const char* p : {"v_ta_", "v_ma_", "ta_", "ma_"}) t.remove(QLatin1String(p), Qt::CaseInsensitive);
  return t;
}

AltaDirecta::Resultado AltaDirecta::Crea(Conexion& cn, const QString& tabla, const QString& campoCodigo,
                                         const QString& campoDescripcion, int largo, const QString& tecleado,
                                         const QString& cuenta, const QDate& hoy) {
  Resultado r;
  const QString t = tabla.trimmed();
  if (tecleado.trimmed().isEmpty() || t.isEmpty()) return r;
  const QString descripcion = Descripcion(tecleado);
  auto falla = [&](const QString& motivo) {
    r.Motivo = motivo;
    if (cn.TransactionLevel() > 0) cn.RollbackTrans();
    return r;
  };
  // The write lock is taken first, so the largest code read below cannot change until the commit.
  if (!cn.BeginTrans()) return falla(Motivo(cn));

  // What is stored is the cleaned text, so that is what a second creation must find.
  Recordset rs;
  const QString existe = QStringLiteral("SELECT ") + campoDescripcion + QStringLiteral(" FROM ") + t +
                         QStringLiteral(" where ltrim(rtrim(") + campoDescripcion + QStringLiteral(")) = ") +
                         Lit(descripcion.trimmed()) + QStringLiteral(" ");
  if (!rs.Open(existe, cn)) return falla(Motivo(cn));
  if (!rs.EOF_()) {
    rs.Close();
    cn.RollbackTrans();
    r.Duplicado = true;
    return r;
  }
  rs.Close();

  for (int intento = 0; intento < 5; ++intento) {
    // The largest numeric code of the table: every code that reads as a whole number counts.
    if (!rs.Open(QStringLiteral("SELECT ") + campoCodigo + QStringLiteral(" FROM ") + t, cn)) return falla(Motivo(cn));
    long mayor = 0;
    for (; !rs.EOF_(); rs.MoveNext())
      if (auto n = Numero(KolmVek2::Utilidades::ValorCampo(rs.Fields(0)).ToString()); n && *n > mayor) mayor = *n;
    rs.Close();
    r.Codigo = Codigo(mayor + 1, largo);

    QString columnas = campoCodigo + QStringLiteral(",") + campoDescripcion;
    QString valores = Lit(r.Codigo) + QStringLiteral(",") + Lit(descripcion);
    if (MismoTexto(t, "V_TA_Cpra_Vta")) {
      columnas += QStringLiteral(",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion");
      // The date goes as yyyymmdd, which every server reads the same whatever its date order.
      valores += QStringLiteral(",1,'VC',100,") + Lit(hoy.toString(QStringLiteral("yyyyMMdd")));
    } else if (MismoTexto(t, "V_MA_MANTENIMIENTOS")) {
      columnas += QStringLiteral(", CUENTA");
      valores += QStringLiteral(",") + Lit(cuenta.trimmed());
    }
    r.Sentencia = QStringLiteral("INSERT INTO ") + t + QStringLiteral("(") + columnas + QStringLiteral(") VALUES (") +
                  valores + QStringLiteral(")");
    long filas = 0;
    if (cn.Execute(r.Sentencia, &filas)) {
      if (filas < 1) return falla(QStringLiteral("La base de datos no agregó la fila."));
      break;
    }
    if (!EsClaveRepetida(cn) || intento == 4) return falla(Motivo(cn));
  }

  if (MismoTexto(t, "V_TA_MotivoCpra") || MismoTexto(t, "V_TA_MotivoVta")) {
    QString lote;
    if (!Companeros(cn, MismoTexto(t, "V_TA_MotivoVta"), r.Codigo, lote)) return falla(Motivo(cn));
    if (!lote.isEmpty() && !cn.Execute(lote)) return falla(Motivo(cn));
  }
  if (!cn.CommitTrans()) return falla(Motivo(cn));
  r.Creado = true;
  return r;
}
