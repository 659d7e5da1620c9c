#include "ticketcomandera.h"

#include "data/db_dll.h"
#include "data/tratamientoerrores.h"
#include "platform/db/recordset.h"
#include "platform/err/err.h"
#include "platform/forms/control.h"
#include "platform/forms/mscomm.h"
#include "platform/kolmvek2/utilidades.h"
#include "platform/operador/operador.h"
#include "session/cfg.h"
#include "session/formato.h"

#include <QRegularExpression>
#include <cmath>

using KolmVek2::Utilidades;

namespace {

const QString Rutina = QStringLiteral("ImprimeEnComandera");

QByteArray Ansi(const QString& t) {
  QByteArray b;
  b.reserve(t.size());
  for (QChar c : t) b.append(char(CodigoAnsi(c)));
  return b;
}

QByteArray Modo(char n, char a) { return QByteArray("\x1B\x21", 2) + n + '\r' + QByteArray("\x1B\x61", 2) + a; }

// "###0.00": two decimals rounded half away from zero, no grouping, the workstation's separator.
QString Num(double d) {
  const double r = std::round(std::abs(d) * 100.0) / 100.0;
  QString t = QString::number(r, 'f', 2).replace(QLatin1Char('.'), SeparadorDecimal());
  return d < 0 && r != 0 ? QStringLiteral("-") + t : t;
}
QString Num(Currency c) { return Num(c.ToDouble()); }

}  // namespace

QString LineaImporteComandera(const QString& Texto, Currency Importe, double Ancho) {
  const int ancho = int(Ancho) - 9;
  return Utilidades::AlineaIzquierda(Texto.left(ancho), ancho) + QStringLiteral("$ ") +
         Utilidades::AlineaDerecha(Num(Importe), 7);
}

QList<QByteArray> TicketComandera(const RegistroComandera& cfg, const DatosComanda& d, bool Cocina, bool Barra) {
  QList<QByteArray> w;
  const QByteArray fin("\n");
  auto linea = [&](const QString& t) { w << Ansi(t) + fin; };
  const bool parcial = Cocina || Barra;
  if (RegistroComandera::Encendido(cfg.ImprimeCabecera1)) {
    w << Modo(0x20, 0x01);
    linea(cfg.Cabecera1.trimmed().isEmpty() ? d.Nombre : cfg.Cabecera1.trimmed());
  }
  if (RegistroComandera::Encendido(cfg.ImprimeCabecera2)) {
    w << Modo(0x00, 0x01);
    linea(cfg.Cabecera2.trimmed().isEmpty()
              ? d.Calle + QStringLiteral(" ") + d.Numero + QStringLiteral(" - ") + d.Localidad
              : cfg.Cabecera2.trimmed());
  }
  w << Modo(0x00, 0x02) << fin;
  linea(d.Ahora.toString(QStringLiteral("dd/MM/yy HH:mm")));
  linea(QStringLiteral("MESA:") + d.Mesa.trimmed() + QStringLiteral("  Mozo:") +
        Utilidades::AlineaIzquierda(d.Mozo, 15).trimmed());
  if (RegistroComandera::Encendido(cfg.ImprimeComprobante)) {
    w << Modo(0x00, 0x02);
    linea(d.TC + QStringLiteral(" ") + d.IdComprobante);
  }
  if (RegistroComandera::Encendido(cfg.ImprimeCliente)) {
    w << Modo(0x00, 0x00);
    linea(d.Cliente.trimmed());
    w << fin << fin;
  }
  const bool dosLineas = RegistroComandera::Encendido(cfg.DetalleEnDosLineas);
  for (const ArticuloComanda& a : d.Articulos) {
    Currency cantidad = a.Cantidad;
    if (Cocina) {
      cantidad = a.Cantidad - a.CantidadPreparada;
      if (cantidad == Currency() || !a.TalleDefault.contains(QLatin1Char('C'), Qt::CaseInsensitive)) continue;
    }
    if (Barra) {
      cantidad = a.Cantidad - a.CantidadAFacturar;
      if (cantidad == Currency() || !a.TalleDefault.contains(QLatin1Char('B'), Qt::CaseInsensitive)) continue;
    }
    // A weighable article's quantity is its weight as ordered: the stored quantity.
    const Currency importe = (a.Importe * cantidad).Redondea(2);
    if (dosLineas) w << Modo(0x00, 0x00);
    if (parcial) {
      linea(Num(cantidad) + QStringLiteral("  ") + a.Descripcion.left(27));
      for (int desde = 27; desde < std::min<qsizetype>(a.Descripcion.size(), 81); desde += 27)
        linea(QStringLiteral("      ") + a.Descripcion.mid(desde, 27));
      continue;
    }
    const QString corchete =
        QStringLiteral("[") + Num(cantidad) + QStringLiteral(" X $ ") + Num(a.Importe) + QStringLiteral("]");
    if (dosLineas) {
      linea(corchete);
      linea(LineaImporteComandera(a.Descripcion, importe, 33));
    } else {
      linea(LineaImporteComandera(corchete + QStringLiteral(" ") + a.Descripcion, importe, 33));
    }
  }
  w << fin << fin;
  w << Modo(0x20, 0x02);
  linea(parcial ? QString() : QStringLiteral("TOTAL $") + Utilidades::AlineaDerecha(Num(d.Importe), 9));
  w << fin;
  if (Cocina) linea(QStringLiteral("** COCINA **"));
  if (Barra) linea(QStringLiteral("** BARRA **"));
  w << fin << fin;
  if (RegistroComandera::Encendido(cfg.ImprimePie) && !parcial) {
    w << Modo(0x00, 0x01);
    linea(cfg.Pie.trimmed());
  }
  w << fin << fin << fin;
  w << QByteArray("\x1D\x56\x00", 3);
  return w;
}

bool ImprimeEnComandera(const QString& TC, const QString& IdComprobante, const QString& Impresora, bool Cocina,
                        bool Barra) {
  const QString nombre = QString(Impresora).remove(QStringLiteral("Comandera :"), Qt::CaseInsensitive).trimmed();
  bool hay = false;
  HayComanderaConfigurada(hay, nombre);
  if (!hay) {
    MsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
           vbCritical | vbOKOnly, QStringLiteral("Aviso al operador!!! - 7"));
    return false;
  }
  const RegistroComandera cfg = ConfiguracionComandera();
  bool ok = true;
  const int numero = QString(cfg.Puerto).remove(QStringLiteral("COM"), Qt::CaseInsensitive).trimmed().toInt(&ok);
  MSComm puerto;
  try {
    if (!ok) Err::Raise(ErrTiposNoCoinciden);
    puerto.SetCommPort(numero);
    puerto.SetPortOpen(true);
  } catch (const std::exception& ex) {
    // The port and the device it stands for on this workstation, and why it did not open.
    const QString cual =
        ok ? cfg.Puerto.trimmed() + QStringLiteral(" = ") + MSComm::Dispositivo(numero) : cfg.Puerto.trimmed();
    MsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + cual +
               QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO") +
               (ok ? QStringLiteral("\r\n") + Err::Desde(ex).Description : QString()),
           vbCritical | vbOKOnly, QStringLiteral("Aviso al operador!!"));
    return false;
  }
  DatosComanda d;
  d.TC = TC;
  d.IdComprobante = IdComprobante;
  d.Ahora = QDateTime::currentDateTime();
  d.Nombre = Cfg(QStringLiteral("NOMBRE"));
  d.Calle = Cfg(QStringLiteral("CALLE"));
  d.Numero = Cfg(QStringLiteral("NUMERO"));
  d.Localidad = Cfg(QStringLiteral("LOCALIDAD"));
  QList<QByteArray> escrituras;
  bool completo = EjecutaPasos(
      [](const Err& e) { return TratamientoErrores2(e, vbCritical | vbAbortRetryIgnore, Rutina); },
      {[&] {
         Recordset rs;
         if (!DBPrincipal().gCnn.EjecutaConParametros(
                 QStringLiteral("SELECT TOP 1 TRANSPORTE, IDVENDEDOR, NOMBRE, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND "
                                "IDCOMPROBANTE = ?"),
                 {Variant(TC), Variant(IdComprobante)}, nullptr, &rs) ||
             rs.EOF_())
           Err::Raise(ErrLlamadaNoValida, FuentePrograma,
                      QStringLiteral("No se encuentra el comprobante %1 %2").arg(TC, IdComprobante));
         d.Mesa = Utilidades::ValorCampo(rs.Fields(QStringLiteral("TRANSPORTE"))).ToString();
         d.Cliente = Utilidades::ValorCampo(rs.Fields(QStringLiteral("NOMBRE"))).ToString();
         d.Importe = Utilidades::TextoAMoneda(Utilidades::ValorCampo(rs.Fields(QStringLiteral("IMPORTE"))));
         d.Mozo =
             DBPrincipal()
                 .DatosTabla(QStringLiteral("V_TA_VENDEDORES"),
                             Utilidades::ValorCampo(rs.Fields(QStringLiteral("IDVENDEDOR"))), QStringLiteral("NOMBRE"),
                             QStringLiteral("IdVendedor"), vbString, QString(), true, false)
                 .ToString();
       },
       [&] {
         Recordset rs;
         if (!DBPrincipal().gCnn.EjecutaConParametros(
                 QStringLiteral(
                     "SELECT i.DESCRIPCION, i.CANTIDAD, i.CANTIDADPREPARADA, i.CANTIDADAFACTURAR, i.IMPORTE, "
                     "a.PESABLE, a.TALLEDEFAULT FROM V_MV_CPTEINSUMOS i LEFT JOIN V_MA_ARTICULOS a ON "
                     "a.IDARTICULO = i.IDARTICULO WHERE i.TC = ? AND i.IDCOMPROBANTE = ? ORDER BY i.ID"),
                 {Variant(TC), Variant(IdComprobante)}, nullptr, &rs))
           Err::Raise(ErrLlamadaNoValida, FuentePrograma, QStringLiteral("No se pueden leer los artículos del pedido"));
         for (; !rs.EOF_(); rs.MoveNext()) {
           auto m = [&](int i) { return Utilidades::TextoAMoneda(Utilidades::ValorCampo(rs.Fields(i))); };
           const Variant pesable = rs.Fields(5).Value();
           d.Articulos << ArticuloComanda{Utilidades::ValorCampo(rs.Fields(0)).ToString(),
                                          m(1),
                                          m(2),
                                          m(3),
                                          m(4),
                                          !pesable.IsNull() && !pesable.IsEmpty() && pesable.ToBool(),
                                          Utilidades::ValorCampo(rs.Fields(6)).ToString()};
         }
       },
       [&] { escrituras = TicketComandera(cfg, d, Cocina, Barra); },
       [&] {
         for (const QByteArray& b : escrituras) puerto.Output(b);
       }});
  // Closing drains what is still on its way to the printer.
  puerto.SetPortOpen(false);
  return completo && !escrituras.isEmpty();
}
