// The posting tests' fixture: the collections screen on a fresh demo company, print and share recorded, the
// demo receipt filled in, and readers of the rows a posting writes.
#pragma once

#include "platform/report/fuenteconexion.h"
#include "platform/report/reporte.h"

#include <QDir>

#include "../pantalla_test.h"

#include "collections/posting/posteorecibo.h"
#include "platform/operador/operador.h"
#include "printing/reciboprueba.h"

#include <QFile>

// A scripted operator that also photographs the screen when a given box comes up.
class OperadorQueFotografia : public OperadorGuionado {
public:
  std::function<void(const QString&)> AlMostrar;
  int MsgBox(const QString& texto, int botones, const QString& titulo) override {
    if (AlMostrar) AlMostrar(texto);
    return OperadorGuionado::MsgBox(texto, botones, titulo);
  }
};

struct Fila {
  QString a, b, c, d;
  bool operator==(const Fila&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Fila& f) {
  return o << "{" << f.a.toStdString() << "|" << f.b.toStdString() << "|" << f.c.toStdString() << "|"
           << f.d.toStdString() << "}";
}

class Posteo : public Pantalla {
protected:
  void SetUp() override {
    Pantalla::SetUp();
    ServiciosDelPosteo() = ServiciosPosteo();
    ServiciosDelPosteo().Imprime = [this](const QString& tc, const QString& s, const QString& n, const QString& l) {
      impresos << tc + s + n + l;
      return true;
    };
    ServiciosDelPosteo().Comparte = [this](const QString& c, const QString& tc, const QString& id) {
      compartidos << c + "|" + tc + "|" + id;
    };
  }
  void TearDown() override {
    ServiciosDelPosteo() = ServiciosPosteo();
    Pantalla::TearDown();
  }

  int Indice(ListView& l, const QString& tc, const QString& numero) {
    for (int i = 1; i <= l.ListItemsCount(); ++i)
      if (l.ListItems(i).Text().trimmed() == tc && l.ListItems(i).SubItems(2) == numero) return i;
    return 0;
  }
  void Tilda(FrmMvPercibos& p, ListView& l, const QString& tc, const QString& numero) {
    const int i = Indice(l, tc, numero);
    ASSERT_GT(i, 0) << tc.toStdString() << " " << numero.toStdString();
    Prueba::ClickItem(l, i);
    Prueba::Pulsa(p, vbKeySpace);
    ASSERT_TRUE(l.ListItems(i).Checked());
  }
  // CL0001 pays invoice 105 in cash with a discount of 100, typed as the cashier types them; the demo's discount
  // account asks for its cost-centre split (SUC1 70 %, SUC2 30 %) when the receipt is saved.
  void LlenaReciboConDescuento(FrmMvPercibos& p) {
    p.ChkMarcar->SetValue(vbUnchecked);
    TecleaCliente(p, QStringLiteral("CL0001"));
    Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
    p.TxtTot_Descuentos->SetText(QStringLiteral("100"));
    p.SSTab1->SetTab(1);
    DoEvents();
    const int e = FilaLibre(p);
    Teclea(p, e, 0, QStringLiteral("EF"));
    Teclea(p, e, 7, QStringLiteral("181400"));
    ASSERT_TRUE(op->Cajas().empty()) << op->Textos().join(" / ").toStdString();
  }
  // The receipt of the demo: CL0001 pays invoices 101 and 105 with its credit note 12, a cheque of 100 000
  // and cash for the rest (plus Extra, an advance). The header keeps the number, letter and dates the screen
  // proposed.
  void LlenaRecibo(FrmMvPercibos& p, const QString& concepto = QStringLiteral("Pago de diciembre"),
                   Currency extra = Currency()) {
    p.ChkMarcar->SetValue(vbUnchecked);
    TecleaCliente(p, QStringLiteral("CL0001"));
    Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000101"));
    Tilda(p, *p.LvwPendientes, QStringLiteral("FC"), QStringLiteral("00000105"));
    Tilda(p, *p.LvwCreditos, QStringLiteral("NC"), QStringLiteral("00000012"));
    ASSERT_EQ(p.Campo(QStringLiteral("SUCURSAL")).Text() + p.Campo(QStringLiteral("NUMERO")).Text() +
                  p.Campo(QStringLiteral("LETRA")).Text(),
              QStringLiteral("000100000053X"));
    p.Campo(QStringLiteral("CONCEPTO")).SetText(concepto);
    p.ObtieneTotales();
    const Currency documentos = p.Estado.TotalDebitos;
    const Currency credito = p.Estado.TotalCreditos;
    ASSERT_GT(documentos, credito + Currency(100000));
    MSFlexGrid& g = *p.MSFlexGrid2;
    int r = 1;
    while (r < g.Rows() && !g.TextMatrix(r, 0).trimmed().isEmpty()) ++r;
    if (g.Rows() < r + 3) g.SetRows(r + 3);
    g.SetTextMatrix(r, 0, QStringLiteral("CHD"));
    g.SetTextMatrix(r, 2, QStringLiteral("  11"));
    g.SetTextMatrix(r, 4, QStringLiteral("A"));
    g.SetTextMatrix(r, 5, QStringLiteral("40012345"));
    g.SetTextMatrix(r, 6, QStringLiteral("15/01/2027"));
    g.SetTextMatrix(r, 7, QStringLiteral("100000.00"));
    g.SetTextMatrix(r, 8, QStringLiteral("2"));
    g.SetTextMatrix(r, 13, QStringLiteral("cheque de terceros"));
    efectivo = documentos - credito - Currency(100000) + extra;
    g.SetTextMatrix(r + 1, 0, QStringLiteral("EF"));
    g.SetTextMatrix(r + 1, 7, efectivo.ToFixed(2));
    p.ObtieneTotales();
    cobrado = p.Estado.TotalMediosDePago;
    ASSERT_EQ(cobrado, documentos - credito + extra);
  }
  QList<Fila> Filas(const QString& sql) {
    QList<Fila> r;
    Recordset rs;
    if (!DBPrincipal().AbrirRecordset(sql, rs)) return {{"<error>", sql, {}, {}}};
    for (; !rs.EOF_(); rs.MoveNext()) {
      Fila f;
      QString* d[] = {&f.a, &f.b, &f.c, &f.d};
      for (int i = 0; i < rs.FieldCount() && i < 4; ++i) {
        const Variant v = rs.Fields(i).Value();
        *d[i] = v.IsNull() ? QStringLiteral("NULL") : v.ToString();
      }
      r << f;
    }
    DBPrincipal().CierraRecordset(rs);
    return r;
  }
  // Schema changes of a test (triggers), in the engine's own dialect.
  void SqlNativo(const QString& archivo, const QString& sql) {
    DB_Dll db;
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = archivo;
    ASSERT_TRUE(db.OpenServerADODB(false, 3, QString(), false, false));
    ASSERT_TRUE(db.gCnn.EjecutaScriptNativo(sql)) << sql.toStdString();
    db.Cierra();
  }
  int Cuenta(const QString& sql, DB_Dll& db = DBPrincipal()) { return Valor(sql, db).toInt(); }
  QString Recibo(const QString& id) { return QStringLiteral("TC = 'CB' AND IDCOMPROBANTE = '%1'").arg(id); }

  // As the program's start-up does, for the tests that print or mail for real: the templates beside the program,
  // read through the open main connection; the templates' cache under TEMP in this test's folder.
  void PreparaInformes() {
    QDir().mkpath(carpeta + QStringLiteral("/temp"));
    qputenv("TEMP", (carpeta + QStringLiteral("/temp")).toUtf8());
    KolmVek2::Reporte::Instancia().RutaAplicacion(QStringLiteral(PERCIBOS_SOURCE_DIR "/"));
    KolmVek2::Reporte::Instancia().InstalaFabricaFuentes(
        [](const QString&) { return std::make_shared<MotorReporte::FuenteConexion>(DBPrincipal().gCnn); });
  }
  Currency efectivo, cobrado;
  QStringList impresos, compartidos;
};
