// The account cell of the payment-means grid: what the row is (a payment-means account, an applied advance
// or credit note, another pending credit of the customer, or a cheque read from its code line), its
// description, kind and bank, and the rate of an account kept in a foreign currency.
#include "collections/dialogs/frmcotiz.h"
#include "collections/frmmvpercibos.h"

#include "accounting/ast.h"
#include "data/db_dll.h"
#include "platform/kolmvek2/utilidades.h"
#include "session/cfg.h"

#include <QDate>

using U = KolmVek2::Utilidades;

namespace {
QString Descripcion(const QString& codigo) {
  return DBPrincipal()
      .DatosTabla(QStringLiteral("MA_CUENTAS"), Variant(codigo), QStringLiteral("descripcion"),
                  QStringLiteral("Codigo"))
      .ToString()
      .trimmed();
}
QString Banco(const QString& codigo) {
  return DBPrincipal()
      .DatosTabla(QStringLiteral("V_TA_BANCOS"), Variant(codigo), QStringLiteral("DESCRIPCION"),
                  QStringLiteral("IDBANCO"))
      .ToString()
      .trimmed();
}
QString Dato(Recordset& rs, const char* nombre) {
  return U::ValorCampo(rs.Fields(QString::fromLatin1(nombre))).ToString();
}
}  // namespace

void FrmMvPercibos::ValidaCuentaMedioDePago(TextBox& Campo) {
  MSFlexGrid& g = *MSFlexGrid2;
  const int fila = g.Row();
  QString texto = Campo.Text().trimmed();
  const QChar cr(13);

  if (texto.isEmpty()) {
    RechazaMedioDePago(QStringList{QStringLiteral("Debe informar el Medio de Pago"), QStringLiteral("EF:Efectivo "),
                                   QStringLiteral("CH:Cheques Propios "), QStringLiteral("CT:Cheques de Terceros "),
                                   QStringLiteral("CB:Anticipos "), QStringLiteral("NC:Notas de Credito")}
                           .join(cr));
    return;
  }
  if (U::EnLista(Variant(texto), QStringList{QStringLiteral("CB"), QStringLiteral("CBCT"), QStringLiteral("CBFP")})) {
    if (!Estado.Grabando)
      g.SetTextMatrix(fila, 1, Descripcion(Cfg(QStringLiteral("TituloAnticipoClientes")).trimmed()));
    return;
  }
  if (U::EnLista(Variant(texto), QStringList{QStringLiteral("NC"), QStringLiteral("NCFP")})) {
    if (!Estado.Grabando)
      g.SetTextMatrix(fila, 1, QStringLiteral("Nota de Credito de ") + Descripcion(CuentaCliente()));
    return;
  }

  // A cheque's code line as a reader types it: the bank in characters 2 to 4, the number in 12 to 19.
  if (texto.size() > 15) {
    const QString banco = CStr(Variant(U::ValorMoneda(Variant(texto.mid(1, 3))))).trimmed();
    g.SetTextMatrix(fila, 2, banco);
    g.SetTextMatrix(fila, 3, Banco(banco));
    g.SetTextMatrix(fila, 4, QString());
    g.SetTextMatrix(fila, 5, texto.mid(11, 8));
    g.SetTextMatrix(fila, 8, QStringLiteral("48"));
    g.SetTextMatrix(fila, 13, QStringLiteral("."));
    texto = QStringLiteral("CHT");
    Campo.SetText(texto);
  }

  Recordset rs;
  DB_Dll& db = DBPrincipal();
  if (db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), Variant(texto), QStringLiteral("CodigoOpcional"), &rs)) {
    const QString codigo = Dato(rs, "Codigo").trimmed();
    const QString descripcion = Dato(rs, "Descripcion");
    const QString medio = Dato(rs, "MedioDePago").trimmed();
    const QString vista = Dato(rs, "TipoVista").trimmed();
    const Variant moneda = rs.Fields(QStringLiteral("Moneda")).Value();
    db.CierraRecordset(rs);
    if (!Estado.Grabando) {
      g.SetTextMatrix(fila, 1, descripcion);
      g.SetTextMatrix(fila, 15, medio);
      if (vista.compare(QLatin1String("BC"), Qt::CaseInsensitive) == 0 &&
          medio.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0) {
        g.SetTextMatrix(fila, 2, ObtieneCuentaChequera(Variant(codigo)).trimmed());
        g.SetTextMatrix(fila, 3, Banco(g.TextMatrix(fila, 2).trimmed()));
        if (g.TextMatrix(fila, 3).trimmed().isEmpty()) g.SetTextMatrix(fila, 2, QString());
      }
      if (!moneda.IsNull() && U::ValorDoble(moneda) > 1) {
        QString numero = CStr(moneda).trimmed(), cotizacion, cantidad, importe;
        QString motivo;
        if (!PideCotizacion(numero, cotizacion, cantidad, importe,
                            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), &motivo)) {
          // Nothing of the row changes; the cell stays open until the rate is given.
          RechazaMedioDePago(motivo);
          return;
        }
        g.SetTextMatrix(fila, 16, numero);
        g.SetTextMatrix(fila, 17, cotizacion);
        g.SetTextMatrix(fila, 7, importe);
      }
    }
  } else {
    db.CierraRecordset(rs);
    Recordset cr2;
    const bool credito =
        db.AbrirRecordset(QStringLiteral("SELECT * FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = %1 AND TC = %2")
                              .arg(DB_Dll::SQLValue(Variant(CuentaCliente())), DB_Dll::SQLValue(Variant(texto))),
                          cr2) &&
        !cr2.EOF_();
    db.CierraRecordset(cr2);
    if (!credito) {
      if (!Estado.ListaMediosDePago.isEmpty())
        RechazaMedioDePago(QStringLiteral("Tipo de Movimiento Incorrecto!!!") + cr + cr +
                           QStringLiteral("Posibles Valores:") + cr + Estado.ListaMediosDePago);
      else
        RechazaMedioDePago(QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago"));
      return;
    }
  }

  // A row read from a cheque's code line goes on to the next row (a new one after the last); the save's check
  // of the row stays on it.
  if (!Estado.Grabando && g.TextMatrix(fila, 13) == QLatin1String(".")) {
    g.SetTextMatrix(fila, 0, Campo.Text());
    if (Campo.Visible()) Campo.SetVisible(false);
    SiguienteFila(g);
    CompruebaScroll(g);
  }
}
